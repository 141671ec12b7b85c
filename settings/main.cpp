// main.cpp: the settings program's entry point. Its window and pages are not built yet; until
// then it ends at once with 0 and leaves "User.ini" as it is.
int main() { return 0; }
