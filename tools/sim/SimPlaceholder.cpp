// Keeps the simulator library non-empty until its sources land.
namespace zelt_sim_placeholder {
int unused = 0;
}
