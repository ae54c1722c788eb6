#pragma once

class QWidget;

namespace quillmark::ui {

// Whether windows can be see-through where the program leaves them
// transparent. On X11 that takes a compositing manager: without one the
// transparent parts of a window are black. Elsewhere (Wayland, Windows, the
// offscreen platform) they always can.
bool screenComposites();

enum class Compositing { detect, present, absent };

// Makes a frameless top-level `window` (a dialog's dim layer, a panel with
// rounded corners and a shadow) show what is behind it where it paints
// nothing. With a compositor that is window transparency; without one the
// window is opaque and first paints the part of its owner's window it covers,
// as the owner looked when the window was shown, so dim layers dim the
// window and rounded corners show the window behind them, never black.
void makeSeeThrough(QWidget *window, Compositing compositing = Compositing::detect);

} // namespace quillmark::ui
