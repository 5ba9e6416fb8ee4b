// Returns 5 directly, so it adds no file-local name.
int PartB() { return 5; }
