// Returns the fixed 42 that the fixture's tests compare against.
int FixtureValue() { return 42; }
