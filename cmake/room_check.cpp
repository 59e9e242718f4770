// Linked against one game room (all of its objects) and the rooms below it; it only has to link.
int main() {
    return 0;
}
