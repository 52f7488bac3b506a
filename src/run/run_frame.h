#pragma once

void runFrame();   // the scene routine of both run scenes
void runIntro();   // the Ready / GO banner
