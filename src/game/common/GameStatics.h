#pragma once
// Statics of the game code outlive scenes and races. This puts every one of them back to its
// start-up value, so a fresh start in the same process (a test, a new session) inherits nothing.
// A static added to the game code belongs in here too.

void ResetGameStatics();
