// A problem with settings.ini is shown once on the title, small, at its top left, for a few
// seconds: a player started from the desktop's menu never sees stderr.
#pragma once

// Called every frame after the scene has drawn; draws only on the title, until the notice is done.
void showSettingsNotice();

// Forgets the notice, for a test's fresh start.
void resetSettingsNotice();
