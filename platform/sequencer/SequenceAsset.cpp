/*
 * Builds sequences from JSON and keeps the table of type names that the JSON may use. Parse turns
 * text into a tree, and FromJson walks its tracks and clips, asking SequenceTypeRegistry for each
 * named type, so types must be registered before a sequence is read. Faults in the shape go
 * through Broken and reject the whole sequence, while unknown names and unsuitable values go
 * through LogError and cost only that part. Template fields arrive through FieldTraits, which
 * reads an inline object directly and sends a name to Resolve, where an installed resolver or else
 * the asset loader supplies the sequence.
 */
#include "platform/sequencer/SequenceAsset.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "platform/assets/AddressLoader.h"
#include "platform/assets/AssetTraits.h"
#include "platform/core/Console.h"

namespace platform {

using Json = nlohmann::json;

// ---- ClipCurve ---------------------------------------------------------------------------------------------

void ClipCurve::AddKey(double time, float value) {
  // Inserting after keys of equal time keeps their order of arrival, which allows a jump. With
  // keys (0, 0), (1, 2), (1, 6), (2, 6) the value climbs towards 2 just before time 1 and is 6 at
  // time 1.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](double t, const Key& k) { return t < k.time; });
  keys_.insert(it, Key{time, value});
}

float ClipCurve::Evaluate(double time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two checks above leave a time strictly between the first and last key, so hi is never the
  // end and always has a key before it.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](double t, const Key& k) { return t < k.time; });
  auto lo = hi - 1;
  double span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  // For keys (1, 10) and (3, 20), time 1.5 gives f = 0.5 / 2 = 0.25 and a value of 12.5.
  double f = (time - lo->time) / span;
  return static_cast<float>(lo->value + (hi->value - lo->value) * f);
}

// ---- TrackAsset --------------------------------------------------------------------------------------------

namespace {
// Gives a track without a mixer of its own a behaviour object that adds nothing to the base class.
class NullMixer final : public PlayableBehaviour {};
}  // namespace

std::unique_ptr<PlayableBehaviour> TrackAsset::CreateTrackMixer(int) const { return std::make_unique<NullMixer>(); }

double TrackAsset::end() const {
  // Takes the maximum because clips may stand in any order and overlap; a track without clips ends
  // at 0.
  double e = 0;
  for (auto& c : clips) e = std::max(e, c.end());
  return e;
}

// ---- SequenceAsset -----------------------------------------------------------------------------------------

double SequenceAsset::duration() const {
  // A fixed length of 0 counts as given. Clips that reach past a fixed length do not extend it.
  if (fixedDuration >= 0) return fixedDuration;
  double e = 0;
  // Muted tracks count as well, though a director leaves them out of its graph: a muted track
  // ending at 8 still makes the sequence at least 8 long.
  for (auto& t : tracks)
    if (t) e = std::max(e, t->end());
  return e;
}

const TrackAsset* SequenceAsset::FindTrack(std::string_view trackName) const {
  for (auto& t : tracks)
    if (t && t->name == trackName) return t.get();
  return nullptr;
}

namespace {

// Ends the reading of the whole sequence. Being noreturn, it lets callers use the checked value
// straight after the test.
[[noreturn]] void Broken(const std::string& source, const std::string& where, const std::string& fault) {
  throw std::invalid_argument("Sequence '" + source + "': " + where + ": " + fault);
}

// For faults that cost one track, clip, field or curve; the caller skips that part and goes on.
void LogError(const std::string& source, const std::string& where, const std::string& fault) {
  Console::LogError("Sequence '" + source + "': " + where + ": " + fault);
}

std::string OptionalString(const Json& node, const char* key, const std::string& source, const std::string& where) {
  // A missing key gives an empty string, but a key that is present with another type, null
  // included, rejects the sequence.
  if (!node.contains(key)) return {};
  if (!node[key].is_string()) Broken(source, where, std::string("\"") + key + "\" must be a string");
  return node[key].get<std::string>();
}

double Number(const Json& node, const char* key, double fallback, const std::string& source, const std::string& where) {
  if (!node.contains(key)) return fallback;
  const Json& v = node[key];
  if (!v.is_number()) Broken(source, where, std::string("\"") + key + "\" must be a number");
  double d = v.get<double>();
  // A tree built in code can hold NaN or infinity. NaN would also pass the range checks on start
  // and duration, since every comparison with it is false.
  if (!std::isfinite(d)) Broken(source, where, std::string("\"") + key + "\" must be finite");
  return d;
}

// The asset must come from this same type's Create: the readers cast it to the registered clip
// class without checking.
void ReadClipFields(const ClipType& type, PlayableAsset& asset, const Json& fields, const FieldContext& ctx,
                    const std::string& source, const std::string& where) {
  if (!fields.is_object()) Broken(source, where, "\"fields\" must be an object");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const ClipType::Field* f = type.FindField(it.key());
    if (!f) {
      LogError(source, where, "unknown field '" + it.key() + "' of " + type.name());
      continue;
    }
    // A value that does not fit is logged by its field, and the other fields are still read.
    if (!f->read(asset, it.value(), ctx)) LogError(source, where + "." + it.key(), "the value does not fit");
  }
}

std::vector<std::pair<std::string, ClipCurve>> ReadCurves(const Json& curves, PlayableAsset& asset,
                                                          const std::string& source, const std::string& where) {
  if (!curves.is_object()) Broken(source, where, "\"curves\" must be an object");
  std::vector<std::pair<std::string, ClipCurve>> out;
  // A throwaway behaviour, used only to ask which field names can be animated; directors create
  // their own.
  auto probe = asset.CreatePlayable();
  for (auto it = curves.begin(); it != curves.end(); ++it) {
    const std::string at = where + ".curves." + it.key();
    if (!it.value().is_array()) Broken(source, at, "a curve must be an array of [time, value] keys");
    // An empty array is accepted and gives a curve without keys, which sets the field to 0 on each
    // frame.
    ClipCurve curve;
    for (auto& key : it.value()) {
      // Keys are checked before the field name, so a malformed curve rejects the sequence even
      // when its field is unknown.
      if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
        Broken(source, at, "a curve key must be [time, value]");
      curve.AddKey(key[0].get<double>(), key[1].get<float>());
    }
    // Only fields the behaviour exposes can be animated; anything else would be silently ignored at play time.
    if (!probe || !probe->AnimatedFloat(it.key())) {
      LogError(source, at, "the clip has no animated field '" + it.key() + "'");
      continue;
    }
    out.emplace_back(it.key(), std::move(curve));
  }
  return out;
}

}  // namespace

std::shared_ptr<SequenceAsset> SequenceAsset::FromJson(const Json& root, std::string sourceName) {
  const std::string& src = sourceName;
  if (!root.is_object()) Broken(src, "root", "a sequence must be an object");
  auto seq = std::make_shared<SequenceAsset>();
  seq->name = OptionalString(root, "name", src, "root");
  // Copied, not moved, because src refers to sourceName and the messages below still need it.
  if (seq->name.empty()) seq->name = sourceName;
  seq->fixedDuration = Number(root, "duration", -1, src, "root");
  // A negative value is the internal mark for "no fixed length", so a sequence that states one is
  // rejected instead of being taken as having none.
  if (root.contains("duration") && seq->fixedDuration < 0) Broken(src, "root", "\"duration\" must not be negative");
  if (!root.contains("tracks")) return seq;
  const Json& tracks = root["tracks"];
  if (!tracks.is_array()) Broken(src, "root", "\"tracks\" must be an array");
  const auto& registry = SequenceTypeRegistry::Instance();
  FieldContext ctx(nullptr, src);
  for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
    const Json& tn = tracks[ti];
    // Built from the position in the JSON, which can differ from the index in seq->tracks once a
    // track has been skipped.
    const std::string tw = "tracks[" + std::to_string(ti) + "]";
    if (!tn.is_object()) Broken(src, tw, "a track must be an object");
    if (!tn.contains("type") || !tn["type"].is_string()) Broken(src, tw, "a track needs a \"type\" string");
    const std::string type = tn["type"].get<std::string>();
    auto track = registry.CreateTrack(type);
    // The track's clips go with it, without being checked.
    if (!track) {
      LogError(src, tw, "unknown track type '" + type + "'");
      continue;
    }
    track->name = OptionalString(tn, "name", src, tw);
    if (tn.contains("muted")) {
      if (!tn["muted"].is_boolean()) Broken(src, tw, "\"muted\" must be a bool");
      track->muted = tn["muted"].get<bool>();
    }
    if (tn.contains("clips")) {
      const Json& clips = tn["clips"];
      if (!clips.is_array()) Broken(src, tw, "\"clips\" must be an array");
      for (std::size_t ci = 0; ci < clips.size(); ++ci) {
        const Json& cn = clips[ci];
        const std::string cw = tw + ".clips[" + std::to_string(ci) + "]";
        if (!cn.is_object()) Broken(src, cw, "a clip must be an object");
        if (!cn.contains("type") || !cn["type"].is_string()) Broken(src, cw, "a clip needs a \"type\" string");
        const std::string ctype = cn["type"].get<std::string>();
        const ClipType* ct = registry.FindClip(ctype);
        if (!ct) {
          LogError(src, cw, "unknown clip type '" + ctype + "'");
          continue;
        }
        SequenceClip clip;
        clip.displayName = OptionalString(cn, "name", src, cw);
        clip.start = Number(cn, "start", 0, src, cw);
        clip.duration = Number(cn, "duration", 0, src, cw);
        // A missing duration reads as 0, so a clip that gives only {"start": 1} is logged and
        // skipped here.
        if (clip.start < 0 || clip.duration <= 0) {
          LogError(src, cw, "a clip needs a start of 0 or more and a positive duration");
          continue;
        }
        // Each clip gets an asset of its own, so the fields read next do not reach other clips of
        // the same type.
        clip.asset = ct->Create();
        // Set before the fields are read, so errors reported through the context can name this
        // clip.
        ctx.setLocation(cw);
        if (cn.contains("fields")) ReadClipFields(*ct, *clip.asset, cn["fields"], ctx, src, cw);
        // Read after the fields, because the probe behaviour is made from the asset as it stands.
        if (cn.contains("curves")) clip.curves = ReadCurves(cn["curves"], *clip.asset, src, cw);
        track->clips.push_back(std::move(clip));
      }
    }
    seq->tracks.push_back(std::move(track));
  }
  return seq;
}

std::shared_ptr<SequenceAsset> SequenceAsset::Parse(std::string_view text, std::string sourceName) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // syntax, or a number too large for a double
    // Turned into the exception that FromJson throws for shape faults, so callers have one type to
    // catch.
    Broken(sourceName, "json", e.what());
  }
  return FromJson(root, std::move(sourceName));
}

namespace {
// Function-local statics are created on first use, so a resolver can be installed even while other
// globals are being initialised. CurrentResolver is to be touched only with this mutex held.
std::mutex& ResolverMutex() {
  static std::mutex m;
  return m;
}
SequenceAsset::Resolver& CurrentResolver() {
  static SequenceAsset::Resolver r;
  return r;
}
}  // namespace

}  // namespace platform

// Sequence files ship as text entries of the catalogue.
template <>
struct platform::AssetTraits<platform::SequenceAsset> {
  // This specialization has to stand before Resolve, whose LoadAssetAsync<SequenceAsset> call
  // needs it; C++ does not allow one to be declared after the template has been used for the type.
  static constexpr std::string_view kName = "TextAsset";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".json"};
  static bool Accepts(AssetType t) { return t == AssetType::TextAsset; }
  static std::shared_ptr<SequenceAsset> Load(const CatalogueEntry& e) {
    try {
      // The address serves as the source in messages and as the sequence's name when the JSON
      // gives none.
      return SequenceAsset::Parse(ReadAssetFile(e.file), e.address);
    } catch (const std::invalid_argument& ex) {
      // Reports a malformed sequence as the loader's own error type and keeps the message.
      throw AssetLoadError(ex.what());
    }
  }
};

namespace platform {

void SequenceAsset::SetResolver(Resolver resolver) {
  std::lock_guard lock(ResolverMutex());
  // An empty resolver brings back loading through the asset loader.
  CurrentResolver() = std::move(resolver);
}

SequenceAssetPtr SequenceAsset::Resolve(const std::string& name) {
  Resolver r;
  {
    std::lock_guard lock(ResolverMutex());
    // Copied under the lock but called outside it, so a resolver may itself call Resolve or
    // SetResolver without deadlocking on this non-recursive mutex.
    r = CurrentResolver();
  }
  SequenceAssetPtr out;
  if (r) {
    out = r(name);
    if (!out) Console::LogError("Sequence '" + name + "' not found");
  } else {
    // The handle is kept in a variable because the failure text is read from it after the wait.
    auto handle = AddressLoader::Instance().LoadAssetAsync<SequenceAsset>(name);
    out = handle.WaitForCompletion();
    if (!out) Console::LogError("Sequence '" + name + "' could not be loaded: " + handle.OperationException());
  }
  return out;
}

bool FieldTraits<SequenceAssetPtr>::Read(const Json& v, SequenceAssetPtr& out, const FieldContext& ctx) {
  // An explicit null clears the field and counts as success. On each failing path below, out keeps
  // its previous value.
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (v.is_string()) {
    auto s = SequenceAsset::Resolve(v.get<std::string>());
    // Resolve has already logged the reason, so nothing is added to the context.
    if (!s) return false;
    out = std::move(s);
    return true;
  }
  if (v.is_object()) {
    try {
      // An inline sequence takes the template's name as its source, and so as its own name when it
      // has none.
      out = SequenceAsset::FromJson(v, ctx.templateName());
      return true;
    } catch (const std::invalid_argument& e) {
      ctx.Error(e.what());
      return false;
    }
  }
  return false;
}

// ---- SequenceTypeRegistry ----------------------------------------------------------------------------------

const ClipType::Field* ClipType::FindField(std::string_view fieldName) const {
  // The first match wins if a field name was declared twice.
  for (auto& f : fields_)
    if (f.name == fieldName) return &f;
  return nullptr;
}

SequenceTypeRegistry& SequenceTypeRegistry::Instance() {
  static SequenceTypeRegistry registry;
  return registry;
}

// Tracks and clips share one set of names: a name used by a track type is refused for a clip type.
// Both Add methods call this before changing anything, so a refused registration leaves the
// registry as it was.
void SequenceTypeRegistry::CheckFree(const std::string& name, std::type_index type) const {
  for (auto& t : tracks_)
    if (t.name == name && t.type != type) throw std::logic_error("Sequence type '" + name + "' is already registered");
  for (auto& c : clips_)
    if (c->name() == name && c->type() != type)
      throw std::logic_error("Sequence type '" + name + "' is already registered");
}

void SequenceTypeRegistry::AddTrack(std::string name, std::type_index type,
                                    std::function<std::shared_ptr<TrackAsset>()> factory) {
  CheckFree(name, type);
  for (auto& t : tracks_)
    if (t.name == name) {
      // CheckFree has established that the type is the same, so only the factory needs replacing.
      t.factory = std::move(factory);
      return;
    }
  tracks_.push_back(TrackType{std::move(name), type, std::move(factory)});
}

ClipType& SequenceTypeRegistry::AddClip(std::string name, std::type_index type) {
  CheckFree(name, type);
  for (auto& c : clips_)
    if (c->name() == name) {
      // The builder appends fields, so without this a repeated registration would list each of
      // them twice. RegisterClip sets the factory after this returns.
      c->fields_.clear();
      return *c;
    }
  // Held by pointer so that a ClipType keeps its address while the vector grows; builders and
  // FindClip callers hold on to that address.
  clips_.push_back(std::make_unique<ClipType>(std::move(name), type));
  return *clips_.back();
}

std::shared_ptr<TrackAsset> SequenceTypeRegistry::CreateTrack(std::string_view typeName) const {
  // Runs the factory on each call, so two tracks of one type in a sequence are separate objects.
  for (auto& t : tracks_)
    if (t.name == typeName) return t.factory();
  return nullptr;
}

const ClipType* SequenceTypeRegistry::FindClip(std::string_view typeName) const {
  for (auto& c : clips_)
    if (c->name() == typeName) return c.get();
  return nullptr;
}

void SequenceTypeRegistry::Clear() {
  tracks_.clear();
  // Destroys the ClipType objects, so pointers from FindClip and builders still in use become
  // invalid. Assets already created are owned by their sequences and stay alive.
  clips_.clear();
}

}  // namespace platform
