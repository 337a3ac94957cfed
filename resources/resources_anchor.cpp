// The resource library's own translation unit; the resources themselves are
// compiled in by qt_add_resources.
namespace irr::resources {
int anchor = 0;
}
