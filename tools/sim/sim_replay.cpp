#include "sim_replay.h"

#include "app/scene.h"

bool loadSimReplay(SimOptions& options, replay::ReplayFile& file, InputScript& input, int& frames, std::string& error) {
    if (!replay::loadReplay(options.replayPath, file, error)) return false;
    const replay::Header& header = file.header;
    options.seed = header.seed;
    options.start = header.mode == replay::Mode::TimeAttack ? StartChoice{SceneTimeAttack, header.stage}
                                                            : StartChoice{SceneMugen, 0};
    options.dark = header.dark;
    options.clockNumerator = header.paceNumerator;
    options.clockDenominator = header.paceDenominator;
    options.clockTrack = file.clock;
    input.useRules(file.rules);
    frames = file.endFrame;
    return true;
}
