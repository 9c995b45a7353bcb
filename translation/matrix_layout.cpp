// Where each wave (n, m) sits in a translation matrix.
#include <gaunt/translation/translation.h>

namespace gaunt::translation {

int MatrixSize(int N) { return N * (N + 2); }

int MatrixIndex(int n, int m) { return n * (n + 1) + m - 1; }

}  // namespace gaunt::translation
