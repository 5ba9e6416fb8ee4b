// Saves all data in a loop until killed: each round every class carries the same generation number.
// Writes one byte to stdout once the first round is stored.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/data/PreferenceStore.h"
#include "tests/foundation/userdata/SavedClasses.h"

using namespace foundation;
using namespace foundation::testdata;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::TypeRegistry registry;
  registry.RegisterModule("crash", RegisterSavedClasses);
  auto preferences = std::make_shared<platform::SqlitePreferenceStore>(argv[1]);
  HandleLocalUserDataServices store(nullptr, preferences, registry);
  auto sound = store.Load<SoundData>();
  auto progress = store.Load<ProgressData>();
  auto blob = store.Load<BlobData>();
  int generation = blob->Generation;
  for (bool announced = false;; announced = true) {
    ++generation;
    sound->Opened = generation;
    progress->CurrentLevel = generation;
    progress->Stars[generation % 50] = generation;
    blob->Generation = generation;
    blob->Payload.assign(20000 + generation % 1000, static_cast<char>('a' + generation % 26));
    if (!store.SaveAll()) return 3;
    if (!announced && write(STDOUT_FILENO, "r", 1) != 1) return 4;
  }
}
