/*
 * Runs the title through the scene dispatcher, so that the change to a run and back is covered as
 * well as the menu. A choice first sets scene.next; scene.current follows while the curtain runs,
 * and the title's state is reset on the way.
 */
#include <gtest/gtest.h>

#include "game/input.h"
#include "title_fixture.h"

namespace titletest {
namespace {

using headless::Call;

class TitleDispatchTest : public TitleTest {
protected:
    void dispatchFrames(int n) {
        for (int i = 0; i < n; ++i) dispatchScene(readFrameInput());
    }
    int loadsLogged() { return static_cast<int>(callsOf(Call::LoadImage).size() + callsOf(Call::LoadSound).size()); }
};

TEST_F(TitleDispatchTest, MugenStartsBehindTheCurtainAndTheTitleReturnsWithoutCreditsOrLoads) {
    holdPad(PadLeft | PadConfirm);
    // 102 credit frames and 51 frames of the title's own screen, with the keys held throughout.
    dispatchFrames(103 + 50);
    ASSERT_EQ(scene.next, Scene::Mugen);
    ASSERT_EQ(scene.current, Scene::Title);
    dispatchFrames(30);
    EXPECT_EQ(scene.current, Scene::Mugen);
    EXPECT_EQ(title.menuSelection, MenuEntry::None) << "the title is reset when the run starts";
    EXPECT_EQ(title.menuAlpha, 0);

    // Lets go so that a held confirm does not start another run, and empties the log so that the
    // checks below see only the return.
    holdPad(0);
    headless::clearLog();
    scene.next = Scene::Title;
    dispatchFrames(30);
    ASSERT_EQ(scene.current, Scene::Title);
    dispatchFrames(60);
    EXPECT_EQ(loadsLogged(), 0);
    for (const headless::LogEntry& draw : callsOf(Call::DrawImage)) EXPECT_NE(draw.image, creditImage);
    EXPECT_EQ(title.menuAlpha, 255) << "the title fades in again from 0";
    EXPECT_EQ(soundsPlayed(titleMusic), 1) << "the title music starts again after the switch stopped it";
}

TEST_F(TitleDispatchTest, ChosenStageStartsTimeAttackBehindTheCurtain) {
    holdPad(PadRight | PadConfirm);
    dispatchFrames(103 + 50);
    ASSERT_TRUE(title.stageSelectOpen);
    // Ends the delay of the confirm that opened the list; the later release does the same between
    // down and confirm.
    holdPad(0);
    dispatchFrames(1);
    holdPad(PadDown);
    dispatchFrames(1);
    holdPad(0);
    dispatchFrames(1);
    holdPad(PadConfirm);
    dispatchFrames(1);
    EXPECT_EQ(scene.next, Scene::TimeAttack);
    EXPECT_EQ(scene.stage, 2);
    dispatchFrames(30);
    EXPECT_EQ(scene.current, Scene::TimeAttack);
    EXPECT_EQ(title.result, TitleResult::Stay);
    EXPECT_EQ(title.stageCursor, 1);
    EXPECT_FALSE(title.menuLocked);
}

}  // namespace
}  // namespace titletest
