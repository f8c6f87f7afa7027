// Stands in for a test program.
int main() { return 0; }
