/*
 * Returns 1 from a file-local constant whose name Alone.cpp repeats.
 */
namespace {
constexpr int kPart = 1;
}  // namespace

int First() { return kPart; }
