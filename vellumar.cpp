#include <cstdio>
int main() {
    std::puts("Vellumar is built; its card window is not part of this build yet.");
    return 0;
}
