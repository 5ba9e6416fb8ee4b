/*
 * Defines small saved classes and the function that registers them, so that separate programs
 * agree on names and members. A member takes part in saving only if RegisterSavedClasses lists it,
 * and its initial value is what a load leaves when the document lacks it.
 */
#pragma once
// Saved data classes shared by the store tests and the crash-test child.

#include <string>
#include <vector>

#include "foundation/userdata/HandleUserDataServices.h"

namespace foundation::testdata {

// The virtual destructor makes the type polymorphic, which the tests' dynamic casts to CoinReward
// rely on.
struct Reward {
  virtual ~Reward() = default;
  int Amount = 0;
};
struct CoinReward : Reward {
  std::string Currency = "coin";
};

struct SoundData : ILocalData {
  float Music = 1;
  int Opened = 0;
  // Left out of the registration, so it is not saved and tells whether Init ran on this very
  // instance.
  bool initCalled = false;
  void Init() override { initCalled = true; }
};

struct ProgressData : ILocalData {
  int CurrentLevel = 1;
  std::map<int, int> Stars;
  // May hold a subclass, so its stored form needs a type tag.
  std::shared_ptr<Reward> Pending;
  std::string Note;
  int AddedLater = 5;
};

struct BlobData : ILocalData {
  int Generation = 0;
  std::string Payload;
};

/// Cannot be copy-assigned, like a class holding live observable values.
struct LockedData : ILocalData {
  // Has to be declared, because declaring a copy constructor removes the implicit default one.
  LockedData() = default;
  LockedData(const LockedData&) = delete;
  LockedData& operator=(const LockedData&) = delete;
  int Volume = 0;
  std::string Name;
};

inline void RegisterSavedClasses(platform::TypeRegistry& r) {
  RegisterUserDataTypes(r);
  platform::JsonType(r.Register<Reward>("Reward").Namespace("testdata")).Member("Amount", &Reward::Amount);
  // Base links to Reward, so Amount is registered once there and not repeated here.
  platform::JsonType(r.Register<CoinReward>("CoinReward").Namespace("testdata").Base<Reward>())
      .Member("Currency", &CoinReward::Currency);
  platform::JsonType(r.Register<SoundData>("SoundData").Namespace("testdata").Interface<ILocalData>())
      .Member("Music", &SoundData::Music)
      .Member("Opened", &SoundData::Opened);
  platform::JsonType(r.Register<ProgressData>("ProgressData").Namespace("testdata").Interface<ILocalData>())
      .Member("CurrentLevel", &ProgressData::CurrentLevel)
      .Member("Stars", &ProgressData::Stars)
      .Member("Pending", &ProgressData::Pending)
      .Member("Note", &ProgressData::Note)
      .Member("AddedLater", &ProgressData::AddedLater);
  platform::JsonType(r.Register<BlobData>("BlobData").Namespace("testdata").Interface<ILocalData>())
      .Member("Generation", &BlobData::Generation)
      .Member("Payload", &BlobData::Payload);
  platform::JsonType(r.Register<LockedData>("LockedData").Namespace("testdata").Interface<ILocalData>())
      .Member("Volume", &LockedData::Volume)
      .Member("Name", &LockedData::Name);
}

}  // namespace foundation::testdata
