// Keeps the frontend library non-empty until the window lands.
namespace zelt_frontend_placeholder {
int unused = 0;
}
