#include <gtest/gtest.h>

#include "title_fixture.h"

namespace titletest {
namespace {

using headless::Call;

class TitleDispatchTest : public TitleTest {
protected:
    void dispatchFrames(int n) {
        for (int i = 0; i < n; ++i) dispatchScene();
    }
    int loadsLogged() {
        return static_cast<int>(callsOf(Call::LoadImage).size() + callsOf(Call::LoadSound).size());
    }
};

TEST_F(TitleDispatchTest, MugenStartsBehindTheCurtainAndTheTitleReturnsWithoutCreditsOrLoads) {
    holdPad(PadLeft | PadConfirm);
    dispatchFrames(103 + 50);
    ASSERT_EQ(sceneNext, SceneMugen);
    ASSERT_EQ(sceneCurrent, SceneTitle);
    dispatchFrames(30);
    EXPECT_EQ(sceneCurrent, SceneMugen);
    EXPECT_EQ(menuSelection, MenuNone) << "the title is reset when the run starts";
    EXPECT_EQ(menuAlpha, 0);

    holdPad(0);
    headless::clearLog();
    sceneNext = SceneTitle;
    dispatchFrames(30);
    ASSERT_EQ(sceneCurrent, SceneTitle);
    dispatchFrames(60);
    EXPECT_EQ(loadsLogged(), 0);
    for (const headless::LogEntry& draw : callsOf(Call::DrawImage)) EXPECT_NE(draw.handle, creditImage);
    EXPECT_EQ(menuAlpha, 255) << "the title fades in again from 0";
    EXPECT_EQ(soundsPlayed(titleMusic), 1) << "the title music starts again after the switch stopped it";
}

TEST_F(TitleDispatchTest, ChosenStageStartsTimeAttackBehindTheCurtain) {
    holdPad(PadRight | PadConfirm);
    dispatchFrames(103 + 50);
    ASSERT_TRUE(stageSelectOpen);
    holdPad(0);
    dispatchFrames(1);
    holdPad(PadDown);
    dispatchFrames(1);
    holdPad(0);
    dispatchFrames(1);
    holdPad(PadConfirm);
    dispatchFrames(1);
    EXPECT_EQ(sceneNext, SceneTimeAttack);
    EXPECT_EQ(stageNumber, 2);
    dispatchFrames(30);
    EXPECT_EQ(sceneCurrent, SceneTimeAttack);
    EXPECT_EQ(titleResult, 0);
    EXPECT_EQ(stageCursor, 1);
    EXPECT_FALSE(menuLocked);
}

}  // namespace
}  // namespace titletest
