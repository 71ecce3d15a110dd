// The window code's questions as a page of the game: the text on the 4:3 page in the outline font,
// answered with the keyboard, the mouse or a game controller alike. SDL build only.
#pragma once

#include <SDL.h>

// The answers a question page takes; the rest of its state is its own.
struct QuestionPage {
    bool YesNo = true;       // Yes and No (MB_YESNO), else only OK
    int Selected = 0;        // 0: Yes (or OK), 1: No
    int Answer = 0;          // IDYES, IDNO or IDOK once answered; 0 while waiting
    bool StickHeld = false;  // the stick is pushed: it moves the choice again only once back
    int DrawableWidth = 0, DrawableHeight = 0;  // the drawable in pixels, as last drawn
    int WindowWidth = 0, WindowHeight = 0;      // the window in SDL's coordinates, as last drawn
};

// What one event does to a question shown now: moves the choice, or answers it. Enter, Space, A
// and Start take the choice; Y and N answer Yes and No; Escape, B and Back answer No (OK on a
// message); the arrows, the d-pad and the stick move the choice; the mouse selects the choice it
// is over and a left click answers it; a close request answers No (OK). Key repeats and keys with
// Alt held do nothing. Returns true when the event was input that the question took.
bool HandleQuestionEvent(QuestionPage& page, const SDL_Event& event);

// Draws the page for a caption and a text into the back buffer of the current context's window,
// leaving the context's state as it was.
void DrawQuestionPage(QuestionPage& page, const char* text, const char* caption);

// Shows text under caption as a page of the game window with the current context, until answered:
// a question with Yes and No (flags MB_YESNO) or a message with OK; returns IDYES, IDNO or IDOK.
// Input given while it shows answers it and reaches the game no further (releases and every other
// event go on to the game). Where the window cannot show it (no context, no font) it is asked in
// a message box instead. Called by the window code for the refused display mode.
int AskOnGamePage(const char* text, const char* caption, unsigned flags);

// Called after each frame a question page has presented, for tests to answer it; null otherwise.
extern void (*QuestionPageShown)(int frame);
