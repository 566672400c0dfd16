#pragma once

class Singer;

// What a plug-in's track does with its freeze when the host prepares it or an edit
// lands. A freeze still rendering is stopped and dropped either way; a frozen file goes
// at a prepare when it was rendered at another rate than the host's, and after an edit
// when the edit outdated it. Each tells whether the freeze went, so that the caller
// tells its editor the track is unlocked.
bool DropFreezeAtPrepare(Singer& singer, double sampleRate);
bool DropFreezeAfterEdit(Singer& singer);
