#pragma once
/// Sequence assets: tracks holding clips on a time line, read from JSON, and the registry of track and clip
/// types that sequence files may name.
///
/// A sequence file:
///   {"name": "Intro", "duration": 3,                       duration optional: the end of the last clip
///    "tracks": [{"type": "<registered track>", "name": "Score", "muted": false,
///                "clips": [{"type": "<registered clip>", "name": "Count", "start": 0, "duration": 2,
///                           "fields": {"<template field>": value, ...},
///                           "curves": {"<float field>": [[time, value], ...]}}]}]}
/// Values are read as in object templates (docs/template-format.md); curve times are clip-local seconds.
/// A director binds tracks by name in its "bindings" field.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/sequencer/Playable.h"

namespace platform {

/// What a clip supports besides playing in place. Bit flags.
enum class ClipCaps : std::uint8_t {
  None = 0,
  Looping = 1,
  Extrapolation = 2,
  ClipIn = 4,
  SpeedMultiplier = 8,
  Blending = 16,
};

/// The content of one clip: makes the behaviour that runs while the clip plays.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  /// A new behaviour for one built sequence.
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable() const = 0;
  virtual ClipCaps clipCaps() const { return ClipCaps::None; }
};

/// Keys of one animated clip parameter, evaluated linearly between keys and held before the first and
/// after the last.
class ClipCurve {
 public:
  struct Key {
    double time = 0;
    float value = 0;
  };
  /// Keys are kept sorted by time.
  void AddKey(double time, float value);
  const std::vector<Key>& keys() const { return keys_; }
  /// 0 without keys.
  float Evaluate(double time) const;

 private:
  std::vector<Key> keys_;
};

/// A clip placed on a track.
struct SequenceClip {
  std::string displayName;
  double start = 0;
  double duration = 0;
  std::shared_ptr<PlayableAsset> asset;
  /// Animated float fields of the clip's behaviour, evaluated at the clip's local time before each frame.
  std::vector<std::pair<std::string, ClipCurve>> curves;

  double end() const { return start + duration; }
  /// Active on [start, end).
  bool Contains(double time) const { return time >= start && time < end(); }
};

/// A track: clips on one time line, bound to one object by the director.
class TrackAsset {
 public:
  virtual ~TrackAsset() = default;
  /// The track's mixer for a built sequence; `inputCount` is the number of clips. The default mixer does nothing.
  virtual std::unique_ptr<PlayableBehaviour> CreateTrackMixer(int inputCount) const;

  std::string name;
  /// A muted track is left out of built sequences.
  bool muted = false;
  std::vector<SequenceClip> clips;

  /// The end of the last clip.
  double end() const;
};

class SequenceAsset;
using SequenceAssetPtr = std::shared_ptr<const SequenceAsset>;

/// An immutable-by-convention sequence: tracks in order. Shared by the directors that play it.
class SequenceAsset {
 public:
  /// Checks the shape; throws std::invalid_argument("Sequence '<source>': <where>: <fault>"). Unknown track or
  /// clip types, unknown fields and values that do not fit are logged and skipped.
  static std::shared_ptr<SequenceAsset> FromJson(const nlohmann::json& root, std::string sourceName = "");
  /// Same, from text; broken JSON throws std::invalid_argument too.
  static std::shared_ptr<SequenceAsset> Parse(std::string_view text, std::string sourceName = "");

  /// Turns a sequence name used in a template field into a sequence. The default loads the catalogue address
  /// (a TextAsset entry) through the process-wide asset loader.
  using Resolver = std::function<SequenceAssetPtr(const std::string& name)>;
  static void SetResolver(Resolver resolver);
  /// Null, with an error line, when the name gives nothing.
  static SequenceAssetPtr Resolve(const std::string& name);

  std::string name;
  std::vector<std::shared_ptr<TrackAsset>> tracks;
  /// The authored length; when negative the end of the last clip.
  double fixedDuration = -1;

  double duration() const;
  /// The first track named `trackName`, or null.
  const TrackAsset* FindTrack(std::string_view trackName) const;
};

/// Reads a director's "playableAsset" field: an inline sequence object or a name for SequenceAsset::Resolve.
template <>
struct FieldTraits<SequenceAssetPtr> {
  static bool Read(const nlohmann::json& v, SequenceAssetPtr& out, const FieldContext& ctx);
};

/// One registered clip type: its factory and the fields of the behaviour template it copies.
class ClipType {
 public:
  struct Field {
    std::string name;
    std::function<bool(PlayableAsset&, const nlohmann::json&, const FieldContext&)> read;
  };
  ClipType(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  std::shared_ptr<PlayableAsset> Create() const { return factory_(); }
  const Field* FindField(std::string_view fieldName) const;

 private:
  friend class SequenceTypeRegistry;
  template <class C, class B>
  friend class ClipTypeBuilder;
  std::string name_;
  std::type_index type_;
  std::function<std::shared_ptr<PlayableAsset>()> factory_;
  std::vector<Field> fields_;
};

/// Declares the fields of a clip type: members of the behaviour template `B` held by clip `C`.
template <class C, class B>
class ClipTypeBuilder {
 public:
  ClipTypeBuilder(ClipType& type, B C::*templateMember) : type_(&type), template_(templateMember) {}

  template <class V>
  ClipTypeBuilder& Field(std::string fieldName, V B::*member) {
    auto tpl = template_;
    type_->fields_.push_back(
        {std::move(fieldName), [tpl, member](PlayableAsset& a, const nlohmann::json& v, const FieldContext& ctx) {
           return FieldTraits<V>::Read(v, (static_cast<C&>(a).*tpl).*member, ctx);
         }});
    return *this;
  }

 private:
  ClipType* type_;
  B C::*template_;
};

/// Track and clip type names -> factories. Filled from explicit registration calls, like the component registry.
class SequenceTypeRegistry {
 public:
  static SequenceTypeRegistry& Instance();

  /// Registering a name again for the same type replaces it; another type under a taken name throws
  /// std::logic_error("Sequence type 'X' is already registered").
  template <class T>
  void RegisterTrack(std::string typeName) {
    static_assert(std::is_base_of_v<TrackAsset, T> && std::is_default_constructible_v<T>);
    AddTrack(std::move(typeName), typeid(T),
             [] { return std::static_pointer_cast<TrackAsset>(std::make_shared<T>()); });
  }
  /// A clip type whose behaviour template is `C::*templateMember`; chain `.Field(...)` for its fields.
  template <class C, class B>
  ClipTypeBuilder<C, B> RegisterClip(std::string typeName, B C::*templateMember) {
    static_assert(std::is_base_of_v<PlayableAsset, C> && std::is_default_constructible_v<C>);
    ClipType& t = AddClip(std::move(typeName), typeid(C));
    t.factory_ = [] { return std::static_pointer_cast<PlayableAsset>(std::make_shared<C>()); };
    return ClipTypeBuilder<C, B>(t, templateMember);
  }
  /// A clip type without fields.
  template <class C>
  void RegisterClip(std::string typeName) {
    ClipType& t = AddClip(std::move(typeName), typeid(C));
    t.factory_ = [] { return std::static_pointer_cast<PlayableAsset>(std::make_shared<C>()); };
  }

  /// A new track of the named type, or null when the name is not registered.
  std::shared_ptr<TrackAsset> CreateTrack(std::string_view typeName) const;
  const ClipType* FindClip(std::string_view typeName) const;
  void Clear();

 private:
  struct TrackType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<TrackAsset>()> factory;
  };
  void AddTrack(std::string name, std::type_index type, std::function<std::shared_ptr<TrackAsset>()> factory);
  ClipType& AddClip(std::string name, std::type_index type);
  void CheckFree(const std::string& name, std::type_index type) const;
  std::vector<TrackType> tracks_;
  std::vector<std::unique_ptr<ClipType>> clips_;
};

}  // namespace platform
