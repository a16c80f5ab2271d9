// Compiles nothing of its own: its target exists to precompile a header for others to reuse.
int main() {
    return 0;
}
