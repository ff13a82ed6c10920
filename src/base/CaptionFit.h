#pragma once

// The settings page places its controls where the layout was drawn for the
// Chinese captions. A translated caption can be longer, or have letters that
// reach below the line (g, p, y): then the label grows to show it whole, and
// the fields beside it, with everything to their right in the box, move over
// by as much; the box grows with them, and boxes beside it make room.
// Captions that fit move nothing.

class QWidget;

// Fits the labels of every group box directly on `page`.
void FitCaptions(QWidget* page);
