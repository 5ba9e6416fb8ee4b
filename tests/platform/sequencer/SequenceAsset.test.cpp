/*
 * Feeds JSON to SequenceAsset::Parse and checks the sequence that comes back, the exceptions for a
 * broken structure and the console errors for content that can be skipped. The JSON names
 * ProbeTrack and ProbeClip, which the base fixture registers before each test, so type lookup runs
 * against real registrations. One test installs a static resolver and lets an object template
 * reach a sequence by name through it. The curve test at the end needs no engine and uses plain
 * TEST.
 */
#include "platform/sequencer/SequenceAsset.h"

#include <gtest/gtest.h>

#include "SequencerFixture.h"
#include "platform/core/Console.h"

using namespace platform;
using sequencertest::ProbeClip;
using sequencertest::SequencerTest;

namespace {

class SequenceAssetTest : public SequencerTest {
 protected:
  void TearDown() override {
    // One test installs a resolver that captures its own locals by reference. Those locals are
    // gone by now, so an empty resolver replaces it before a later test could call it.
    SequenceAsset::SetResolver({});
    SequencerTest::TearDown();
  }
};

TEST_F(SequenceAssetTest, ReadsTracksClipsFieldsAndCurves) {
  auto seq = SequenceAsset::Parse(R"({
    "name": "Intro",
    "tracks": [
      {"type": "ProbeTrack", "name": "First", "muted": true,
       "clips": [{"type": "ProbeClip", "name": "Hello", "start": 0.5, "duration": 2,
                  "fields": {"label": "Hi", "level": 3},
                  "curves": {"level": [[1, 4], [0, 2]]}}]},
      {"type": "ProbeTrack", "name": "Second"}
    ]})",
                                  "intro.json");
  ASSERT_EQ(2u, seq->tracks.size());
  EXPECT_EQ("Intro", seq->name);
  const TrackAsset& first = *seq->tracks[0];
  EXPECT_EQ("First", first.name);
  EXPECT_TRUE(first.muted);
  ASSERT_EQ(1u, first.clips.size());
  const SequenceClip& clip = first.clips[0];
  EXPECT_EQ("Hello", clip.displayName);
  EXPECT_DOUBLE_EQ(2.5, clip.end());
  auto* asset = dynamic_cast<ProbeClip*>(clip.asset.get());
  ASSERT_NE(nullptr, asset);
  EXPECT_EQ("Hi", asset->template_.label);
  EXPECT_FLOAT_EQ(3, asset->template_.level);
  ASSERT_EQ(1u, clip.curves.size());
  // The keys are written as (1, 4) then (0, 2); in time order, 0.5 lies halfway between 2 and 4,
  // which gives 3.
  EXPECT_FLOAT_EQ(3, clip.curves[0].second.Evaluate(0.5));  // keys sorted on read
  // No duration is authored, so it comes from the clips: start 0.5 plus length 2.
  EXPECT_DOUBLE_EQ(2.5, seq->duration());
  EXPECT_EQ(seq->tracks[1].get(), seq->FindTrack("Second"));
}

TEST_F(SequenceAssetTest, AnAuthoredDurationWinsOverTheLastClip) {
  auto seq = SequenceAsset::Parse(
      R"({"duration": 5, "tracks": [{"type": "ProbeTrack", "clips": [{"type": "ProbeClip", "duration": 1}]}]})");
  EXPECT_DOUBLE_EQ(5, seq->duration());
}

TEST_F(SequenceAssetTest, BrokenStructureThrowsNamingSourceAndPlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A track without a type is a broken structure and throws, while a type string that is merely
  // unregistered is logged and skipped, as the next test shows.
  const Case cases[] = {
      {"[1]", "Sequence 'bad': root: a sequence must be an object"},
      {R"({"tracks": {}})", "Sequence 'bad': root: \"tracks\" must be an array"},
      {R"({"tracks": [{"name": "x"}]})", "Sequence 'bad': tracks[0]: a track needs a \"type\" string"},
      {R"({"tracks": [{"type": "ProbeTrack", "clips": [{"type": "ProbeClip", "start": "0"}]}]})",
       "Sequence 'bad': tracks[0].clips[0]: \"start\" must be a number"},
      {R"({"tracks": [{"type": "ProbeTrack", "clips": [{"type": "ProbeClip", "duration": 1,
           "curves": {"level": [[0]]}}]}]})",
       "Sequence 'bad': tracks[0].clips[0].curves.level: a curve key must be [time, value]"},
      {R"({"duration": -1})", "Sequence 'bad': root: \"duration\" must not be negative"},
      {"{", "Sequence 'bad': json: "},
  };
  for (const auto& c : cases) {
    try {
      (void)SequenceAsset::Parse(c.json, "bad");
      ADD_FAILURE() << "no throw for " << c.json;
    } catch (const std::invalid_argument& e) {
      // Position 0 makes this a prefix match, which the last case needs: the text after "json: "
      // is left open.
      EXPECT_EQ(0u, std::string(e.what()).find(c.message)) << e.what();
    }
  }
}

TEST_F(SequenceAssetTest, UnknownTypesFieldsAndBadValuesAreLoggedAndSkipped) {
  ConsoleCapture console;
  auto seq = SequenceAsset::Parse(R"({"tracks": [
      {"type": "NoSuchTrack"},
      {"type": "ProbeTrack", "clips": [
        {"type": "NoSuchClip", "duration": 1},
        {"type": "ProbeClip", "duration": 0},
        {"type": "ProbeClip", "duration": 1, "fields": {"colour": 1, "label": 5},
         "curves": {"label": [[0, 1]]}}]}]})",
                                  "odd");
  // The places in the messages count positions in the JSON, not in the result: what is logged as
  // tracks[1].clips[2] ends up as tracks[0]->clips[0] once the skipped entries are gone.
  ASSERT_EQ(1u, seq->tracks.size());
  ASSERT_EQ(1u, seq->tracks[0]->clips.size());
  auto* asset = static_cast<ProbeClip*>(seq->tracks[0]->clips[0].asset.get());
  // The number 5 does not fit a string field, so the label keeps the default from ProbeBehaviour.
  EXPECT_EQ("clip", asset->template_.label);
  EXPECT_TRUE(seq->tracks[0]->clips[0].curves.empty());
  const std::pair<const char*, int> expected[] = {
      {"Sequence 'odd': tracks[0]: unknown track type 'NoSuchTrack'", 1},
      {"Sequence 'odd': tracks[1].clips[0]: unknown clip type 'NoSuchClip'", 1},
      {"Sequence 'odd': tracks[1].clips[1]: a clip needs a start of 0 or more and a positive duration", 1},
      {"Sequence 'odd': tracks[1].clips[2]: unknown field 'colour' of ProbeClip", 1},
      {"Sequence 'odd': tracks[1].clips[2].label: the value does not fit", 1},
      {"Sequence 'odd': tracks[1].clips[2].curves.label: the clip has no animated field 'label'", 1},
  };
  for (auto& [text, count] : expected) EXPECT_EQ(count, console.Count(ConsoleLevel::Error, text)) << text;
}

TEST_F(SequenceAssetTest, ATemplateNamesASequenceThroughTheResolver) {
  auto shared = SequenceAsset::Parse(R"({"name": "Shared"})");
  SequenceAsset::SetResolver([&](const std::string& n) { return n == "Shared" ? shared : nullptr; });
  ConsoleCapture console;
  auto tpl = ObjectTemplate::Parse(R"({"children": [
      {"name": "A", "components": [{"type": "PlayableDirector", "fields": {"playableAsset": "Shared"}}]},
      {"name": "B", "components": [{"type": "PlayableDirector", "fields": {"playableAsset": "Missing"}}]}]})",
                                   "scene");
  auto* root = Object::Instantiate(*tpl);
  EXPECT_EQ(shared, root->transform()->Find("A")->GetComponent<PlayableDirector>()->playableAsset);
  EXPECT_EQ(nullptr, root->transform()->Find("B")->GetComponent<PlayableDirector>()->playableAsset);
  EXPECT_EQ(1, console.Count(ConsoleLevel::Error, "Sequence 'Missing' not found"));
}

TEST_F(SequenceAssetTest, ATypeNameTakenByAnotherTypeIsRefused) {
  // ProbeClip is already registered as a clip, so track and clip types share one set of names.
  EXPECT_THROW(SequenceTypeRegistry::Instance().RegisterTrack<TrackAsset>("ProbeClip"), std::logic_error);
}

TEST(ClipCurve, InterpolatesBetweenKeysAndHoldsOutside) {
  ClipCurve c;
  c.AddKey(1, 10);
  c.AddKey(3, 30);
  // Between the keys the value is linear: at 2.5 it is 10 + 20 * (1.5 / 2) = 25. Before 1 and
  // after 3 the nearest key's value holds.
  const std::pair<double, float> cases[] = {{0, 10}, {1, 10}, {2, 20}, {2.5, 25}, {3, 30}, {9, 30}};
  for (auto [t, v] : cases) EXPECT_FLOAT_EQ(v, c.Evaluate(t)) << t;
  EXPECT_FLOAT_EQ(0, ClipCurve().Evaluate(1));
}

}  // namespace
