namespace {
constexpr int kPart = 6;  // the same file-local name as PartA.cpp's
}  // namespace

int PartC() { return kPart; }
