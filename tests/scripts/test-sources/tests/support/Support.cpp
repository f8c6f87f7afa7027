int Two() { return 2; }
