// A source of a planted tree that a test of the scripts reads on its own.
int Planted() { return 0; }
