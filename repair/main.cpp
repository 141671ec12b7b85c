// main.cpp: the repair program's entry point. Its window and the restore from "Repair.dll" are
// not built yet; until then it ends at once with 0 and changes nothing.
int main() { return 0; }
