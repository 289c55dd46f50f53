// Keeps the support library non-empty.
namespace zelt_test_support_placeholder {
int unused = 0;
}
