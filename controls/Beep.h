#pragma once

// The system's default beep, behind a seam: tests cannot hear the real one, so they install a
// function of their own and count the calls.
using BeepFunction = void (*)();

void beep();

// Makes beep() call the given function (nullptr restores the system beep); returns the previous
// one.
BeepFunction setBeepFunction(BeepFunction function);
