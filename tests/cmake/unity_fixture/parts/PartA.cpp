/*
 * Returns 4 from a file-local constant whose name PartC.cpp repeats.
 */
namespace {
constexpr int kPart = 4;
}  // namespace

int PartA() { return kPart; }
