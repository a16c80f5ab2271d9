// Compiles only where the toolkit's headers are on the include path. The layering test
// builds it against each plain library and expects the build to fail.
#include <QObject>

int main() {
    return 0;
}
