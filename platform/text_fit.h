#pragma once

class QWidget;
class QString;

namespace platform {

// The windows were laid out for the Windows faces, whose lines are lower and whose Latin letters
// are narrower than those of the faces that stand in for them here. A text that would not fit its
// control at the designed size is shown in the stand-in face that fits, or else a little smaller;
// it is never cut.

// Whether the text of a label, button, line edit or group box caption fits inside the control
// with the control's present font.
bool textFits(const QWidget* control);

// Gives the control the designed font (the one it had when first fitted) in the first stand-in
// face that fits at the designed size, else the largest size down to half of it that fits.
void fitText(QWidget* control);

// Gives the control back the font it was designed with, whether or not its text fits.
void useDesignFont(QWidget* control);

// A one-line text for a line edit that keeps `kept` whole and adds as much of `elidable` as the
// designed font leaves room for, shortened at its start ("…/资料/sub/", the end of a path naming
// it best); an empty text where
// no part of it fits beside `kept`.
QString keptWithElided(const QWidget* lineEdit, const QString& kept, const QString& elidable);

// Fits every label, button, line edit and group box of a window, and each line edit again
// whenever its text changes.
//
// Measuring takes long at the start (fontconfig and Qt's font database are set up, and each
// stand-in face tried is loaded), so the choices are kept in $XDG_CACHE_HOME/qiaojiang/text-fit
// and given at once at the next start to a control of the same kind, text, design font and room,
// as long as the fonts, fontconfig's configuration, the screen's scale and resolution and the
// program are as they were; else the texts are measured anew and the file rewritten. The file
// is written once the event loop runs after a window had a text measured.
void fitAllTexts(QWidget* window);

// Reads the kept choices and checks the files they depend on, on a thread of its own, so that
// the first fitAllTexts finds them ready. Call at the start, before the application object is
// made; without it, the first fitAllTexts reads them itself. Where none are kept that still hold,
// the texts will be measured as the first window is built, and with `fontsToo` that thread reads
// the font configuration too, which the measuring then needs (readFontConfiguration()).
void startReadingKeptFits(bool fontsToo = false);

// Whether the early read found kept choices whose files still hold, once it is done (it waits for
// it); false without one.
bool keptFitsFound();

// How many controls fitAllTexts gave a kept choice and how many it measured, since the start or
// forgetKeptFits().
struct KeptFitCounts {
    int kept = 0;
    int measured = 0;
};
KeptFitCounts keptFitCounts();

// Writes the choices made since to the file now, rather than once the event loop runs.
void saveKeptFits();

// Lets go of the choices read or made, so that the next fit reads the file anew.
void forgetKeptFits();

} // namespace platform
