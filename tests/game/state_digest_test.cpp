#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "game/state_digest.h"
#include "game/state_fields.h"

namespace {

// Where each field a record's visitFields names sits in the record. The fields
// must follow one another as the compiler lays them out: in order, each at the
// first offset its alignment allows after the one before, the last one ending
// where the record does but for its closing padding. A field left out shows as
// a gap that padding cannot explain.
struct Span {
    std::size_t offset;
    std::size_t size;
    std::size_t align;
};

class LayoutVisitor {
public:
    explicit LayoutVisitor(const void* record) : base_(static_cast<const char*>(record)) {}

    template <class T>
    void field(std::uint64_t, const T& value) {
        add(value);
    }
    template <class R>
    void record(std::uint64_t, const R& r) {
        add(r);
        nested_.push_back(checkRecord(r));
    }
    template <class R, std::size_t N>
    void records(std::uint64_t, const R (&r)[N]) {
        add(r);
        nested_.push_back(checkRecord(r[0]));
    }

    std::vector<Span> spans;
    std::vector<std::string> nested_;  // the problems of the records inside

    template <class R>
    static std::string checkRecord(const R& r);

private:
    template <class T>
    void add(const T& value) {
        spans.push_back({static_cast<std::size_t>(reinterpret_cast<const char*>(&value) - base_), sizeof(T),
                         alignof(std::remove_all_extents_t<T>)});
    }

    const char* base_;
};

std::size_t alignUp(std::size_t offset, std::size_t align) { return (offset + align - 1) / align * align; }

// Empty when the visited fields cover the record; else what is missing where.
template <class R>
std::string LayoutVisitor::checkRecord(const R& r) {
    LayoutVisitor layout(&r);
    visitFields(r, layout);
    const std::string name = typeid(R).name();
    std::string problems;
    for (const std::string& inner : layout.nested_) problems += inner;
    std::size_t end = 0;
    for (const Span& span : layout.spans) {
        if (span.offset != alignUp(end, span.align)) {
            problems += name + ": bytes " + std::to_string(end) + ".." + std::to_string(span.offset) +
                        " are not named by visitFields (a field left out, or named out of order)\n";
        }
        end = span.offset + span.size;
    }
    if (alignUp(end, alignof(R)) != sizeof(R)) {
        problems += name + ": bytes " + std::to_string(end) + ".." + std::to_string(sizeof(R)) +
                    " at the end are not named by visitFields (a field left out)\n";
    }
    return problems;
}

TEST(StateDigest, NamesEveryFieldOfEveryRecord) {
    const auto state = std::make_unique<GameState>();
    EXPECT_EQ(LayoutVisitor::checkRecord(*state), "") << "add the new field to src/game/state_fields.h";
}

// A change anywhere moves the digest, also in the parts no state line shows.
TEST(StateDigest, MovesWithAChangeInAnyPartOfTheState) {
    const auto base = std::make_unique<GameState>();
    const std::uint64_t before = stateDigest(*base);
    const std::vector<std::pair<const char*, void (*)(GameState&)>> changes = {
        {"a block's timer", [](GameState& s) { s.level.blocks[599].timer = 1; }},
        {"a grid cell", [](GameState& s) { s.level.grid[41][159] = BlockKind::SlopeDown; }},
        {"the random state", [](GameState& s) { s.random.state += 1; }},
        {"hint.shownUpper", [](GameState& s) { s.hint.shownUpper = 2; }},
        {"a trail's colour", [](GameState& s) { s.effects.streakTrails[49999].colour ^= 1; }},
        {"a spark's alpha", [](GameState& s) { s.effects.sparks[0].alpha += 1; }},
        {"the runner's duck depth", [](GameState& s) { s.runner.duckDepth = -0.0f; }},
        {"a key mask", [](GameState& s) { s.save.keyMasks.button10 = 4; }},
        {"the save folder", [](GameState& s) { s.saveSession.folder = "x"; }},
        {"a held key", [](GameState& s) { s.keys.heldFrames[255] = 1; }},
    };
    for (const auto& [what, change] : changes) {
        auto changed = std::make_unique<GameState>(*base);
        change(*changed);
        EXPECT_NE(stateDigest(*changed), before) << what;
    }
}

// The same value in two places is two different states.
TEST(StateDigest, TellsPlacesApart) {
    auto first = std::make_unique<GameState>();
    auto second = std::make_unique<GameState>();
    first->level.blocks[1].x = 5;
    second->level.blocks[2].x = 5;
    EXPECT_NE(stateDigest(*first), stateDigest(*second));
    second->level.blocks[2].x = 0;
    second->level.blocks[1].y = 5;
    EXPECT_NE(stateDigest(*first), stateDigest(*second));
}

}  // namespace
