// Keeps the runner library non-empty until its sources land.
namespace zelt_runner_placeholder {
int unused = 0;
}
