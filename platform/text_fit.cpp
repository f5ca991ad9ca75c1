#include "platform/text_fit.h"

#include "base/file_io.h"
#include "base/xdg_paths.h"
#include "platform/fit_record.h"
#include "platform/font_config.h"
#include "platform/font_set.h"
#include "platform/fonts.h"
#include "platform/start_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QVariant>

#include <climits>
#include <thread>

namespace platform {

namespace {

constexpr const char* kDesignFont = "qiaojiangDesignFont";

// QLineEdit keeps this much room on each side of its text, inside the frame.
constexpr int kLineEditMargin = 2;

bool fitsIn(const QFontMetrics& m, const QString& text, QRect area, bool wrap, int flags) {
    if (text.isEmpty())
        return true;
    if (wrap) {
        QRect needed = m.boundingRect(QRect(0, 0, area.width(), INT_MAX), flags | Qt::TextWordWrap, text);
        return needed.width() <= area.width() && needed.height() <= area.height();
    }
    return m.horizontalAdvance(text) <= area.width() && m.height() <= area.height();
}

bool groupBoxFits(const QGroupBox* box, const QFont& font) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.fontMetrics = QFontMetrics(font);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    QFontMetrics m(font);
    if (m.horizontalAdvance(box->title()) > label.width() || label.right() >= box->width())
        return false;
    // The caption must stay clear of the controls inside the frame.
    QRect text(label.topLeft(), QSize(m.horizontalAdvance(box->title()), m.height()));
    for (const QObject* child : box->children())
        if (auto* w = qobject_cast<const QWidget*>(child);
            w && !w->isWindow() && w->geometry().intersects(text))
            return false;
    return true;
}

QRect lineEditTextArea(const QLineEdit* edit) {
    const int frame =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    return edit->contentsRect().adjusted(frame + kLineEditMargin, frame, -frame - kLineEditMargin, -frame);
}

bool fitsWith(const QWidget* control, const QFont& font) {
    QFontMetrics m(font);
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return true;
        QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
        return fitsIn(m, label->text(), area, label->wordWrap(), static_cast<int>(label->alignment()));
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        QRect area = button->rect().adjusted(frame, frame, -frame, -frame);
        return fitsIn(m, button->text(), area, false, 0);
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        const QRect area = lineEditTextArea(edit);
        QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        return fitsIn(m, text, area, false, 0);
    }
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title().isEmpty() || groupBoxFits(box, font);
    return true;
}

bool isTextControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QGroupBox*>(w);
}

QFont designFontOf(QWidget* control) {
    QVariant kept = control->property(kDesignFont);
    if (!kept.isValid()) {
        kept = QVariant::fromValue(control->font());
        control->setProperty(kDesignFont, kept);
    }
    return kept.value<QFont>();
}

QFont keptDesignFont(const QWidget* control) {
    const QVariant kept = control->property(kDesignFont);
    return kept.isValid() ? kept.value<QFont>() : control->font();
}

QStringList candidateFaces(const QFont& design) {
    QStringList faces = QFont::substitutes(design.family());
    if (faces.isEmpty())
        faces << design.family();
    return faces;
}

// The first stand-in face that fits at the designed size, else the largest size down to half of
// it at which one fits, else half the size.
FitChoice freshChoice(const QWidget* control, const QFont& design) {
    fontConfigurationNeeded();
    if (fitsWith(control, design))
        return {};
    const QStringList faces = candidateFaces(design);
    const double points = design.pointSizeF();
    for (double size = points; size >= points / 2; size -= 0.25) {
        for (const QString& face : faces) {
            QFont f = design;
            f.setFamilies({face});
            f.setPointSizeF(size);
            if (fitsWith(control, f))
                return {FitChoice::Kind::Face, face.toStdString(), size};
        }
    }
    return {FitChoice::Kind::Smallest, {}, 0};
}

// Gives the control the font of a choice; false, and nothing changed, for a choice that the fit
// could not have made for this design font (a stand-in it does not try, a size off its steps).
bool useChoice(QWidget* control, const QFont& design, const FitChoice& choice) {
    switch (choice.kind) {
    case FitChoice::Kind::Design:
        if (control->font() != design)
            control->setFont(design);
        return true;
    case FitChoice::Kind::Smallest: {
        QFont smallest = design;
        smallest.setPointSizeF(design.pointSizeF() / 2);
        control->setFont(smallest);
        return true;
    }
    case FitChoice::Kind::Face: {
        const double points = design.pointSizeF();
        const double steps = (points - choice.points) / 0.25;
        const QString face = QString::fromStdString(choice.face);
        if (!candidateFaces(design).contains(face) || choice.points < points / 2 || choice.points > points ||
            steps != static_cast<double>(static_cast<long long>(steps)))
            return false;
        QFont f = design;
        f.setFamilies({face});
        f.setPointSizeF(choice.points);
        control->setFont(f);
        return true;
    }
    }
    return false;
}

// What a control's fit depends on, besides the circumstances the kept fits are checked against:
// its kind, text, design font, the room the text has and what the room is measured with.
std::string fitKey(const QWidget* control, const QFont& design) {
    QStringList parts = {QString::fromLatin1(control->metaObject()->className()), design.toString(),
                         design.families().join(QChar(0x1e)), candidateFaces(design).join(QChar(0x1e)),
                         control->style()->name()};
    auto size = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        parts << QStringLiteral("label") << label->text() << QString::number(label->textFormat())
              << QString::number(label->pixmap().isNull()) << size(label->contentsRect().size())
              << QString::number(label->margin()) << QString::number(label->wordWrap())
              << QString::number(static_cast<int>(label->alignment()));
    } else if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        parts << QStringLiteral("button") << button->text() << size(button->size())
              << QString::number(button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    } else if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        parts << QStringLiteral("edit") << (edit->text().isEmpty() ? edit->placeholderText() : edit->text())
              << size(lineEditTextArea(edit).size());
    } else if (auto* box = qobject_cast<const QGroupBox*>(control)) {
        parts << QStringLiteral("box") << box->title() << size(box->size())
              << QString::number(static_cast<int>(box->alignment())) << QString::number(box->isFlat())
              << QString::number(box->isCheckable());
        for (const QObject* child : box->children())
            if (auto* w = qobject_cast<const QWidget*>(child); w && !w->isWindow())
                parts
                    << QStringLiteral("%1,%2,%3,%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
    }
    return QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha256)
        .toHex()
        .left(32)
        .toStdString();
}

// The fits kept from an earlier start, when they still hold, and those made since.
struct KeptFits {
    bool read = false;
    bool fromFile = false; // the record was read from the file and held
    FitRecord record;
    bool changed = false;
    bool saveAsked = false;
    KeptFitCounts counts;
};

KeptFits& keptFits() {
    static KeptFits kept;
    return kept;
}

std::optional<std::string> keptFitsFile() {
    if (std::optional<std::string> cache = base::cacheHome())
        return *cache + "/qiaojiang/text-fit";
    return std::nullopt;
}

// The record of the file when the files it watches are as it says; its conditions are left to
// the caller, as they need the application object.
std::optional<FitRecord> readWatchedHolding(const std::string& file) {
    std::optional<std::string> text = base::readRegularFile(file, 1 << 20);
    if (!text)
        return std::nullopt;
    std::optional<FitRecord> record = readFitRecord(*text);
    if (!record || !fitRecordHolds(*record, record->conditions))
        return std::nullopt;
    return record;
}

// The file read, and its watched files checked, on a thread of its own while the start goes on.
struct EarlyRead {
    std::thread worker;
    bool started = false; // and its record not yet taken
    std::optional<FitRecord> record;
    bool found = false; // known once the worker is joined
    ~EarlyRead() {
        if (worker.joinable())
            worker.join();
    }
};

EarlyRead& earlyRead() {
    static EarlyRead read;
    return read;
}

KeptFits& readKeptFits() {
    KeptFits& k = keptFits();
    if (k.read)
        return k;
    k.read = true;
    const std::vector<std::string> conditions = fitConditions();
    std::optional<FitRecord> record;
    if (EarlyRead& early = earlyRead(); early.started) {
        if (early.worker.joinable())
            early.worker.join();
        record = std::move(early.record);
        early.record.reset();
        early.started = false;
    } else if (const std::optional<std::string> file = keptFitsFile()) {
        record = readWatchedHolding(*file);
    }
    if (record && record->conditions == conditions) {
        k.record = std::move(*record);
        k.fromFile = true;
        return k;
    }
    k.record.conditions = conditions;
    return k;
}

void fitKept(QWidget* control) {
    KeptFits& k = readKeptFits();
    const QFont design = designFontOf(control);
    const std::string key = fitKey(control, design);
    if (auto kept = k.record.choices.find(key);
        kept != k.record.choices.end() && useChoice(control, design, kept->second)) {
        ++k.counts.kept;
        return;
    }
    const FitChoice choice = freshChoice(control, design);
    useChoice(control, design, choice);
    k.record.choices[key] = choice;
    k.changed = true;
    ++k.counts.measured;
}

} // namespace

bool textFits(const QWidget* control) {
    return fitsWith(control, control->font());
}

void useDesignFont(QWidget* control) {
    control->setFont(designFontOf(control));
}

void fitText(QWidget* control) {
    const QFont design = designFontOf(control);
    useChoice(control, design, freshChoice(control, design));
}

QString keptWithElided(const QWidget* lineEdit, const QString& kept, const QString& elidable) {
    auto* edit = qobject_cast<const QLineEdit*>(lineEdit);
    if (!edit)
        return kept + elidable;
    const QFontMetrics m(keptDesignFont(edit));
    // A pixel or two to spare: the two parts measured apart may be a little narrower than together.
    const int room = lineEditTextArea(edit).width() - m.horizontalAdvance(kept) - 2;
    const QString rest =
        m.horizontalAdvance(elidable) <= room ? elidable : m.elidedText(elidable, Qt::ElideLeft, room);
    // An ellipsis alone says nothing.
    return rest.isEmpty() || rest == QStringLiteral("…") ? QString() : kept + rest;
}

void fitAllTexts(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isTextControl(w) || w->isWindow())
            continue;
        fitKept(w);
        // What is typed or shown in a line edit is fitted as it changes.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { fitText(edit); });
    }
    KeptFits& k = keptFits();
    if (k.changed && !k.saveAsked && QCoreApplication::instance()) {
        k.saveAsked = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { saveKeptFits(); });
    }
}

KeptFitCounts keptFitCounts() {
    return keptFits().counts;
}

void saveKeptFits() {
    KeptFits& k = keptFits();
    k.saveAsked = false;
    const std::optional<std::string> file = keptFitsFile();
    if (!k.changed || !file)
        return;
    std::map<std::string, std::string> watched = watchedFontFiles(standInFamilies());
    if (k.fromFile && watched != k.record.watched) {
        // The fonts changed while the program ran: what was read no longer holds.
        k.record = FitRecord{k.record.conditions, {}, {}};
        k.changed = false;
        return;
    }
    k.record.watched = std::move(watched);
    k.fromFile = true;
    k.changed = false;
    const std::string folder = file->substr(0, file->rfind('/'));
    if (base::makePrivateFolders(folder))
        base::replaceFile(*file, writeFitRecord(k.record), 0600);
}

void startReadingKeptFits(bool fontsToo) {
    EarlyRead& early = earlyRead();
    const std::optional<std::string> file = keptFitsFile(); // the environment read here, not there
    if (early.started || keptFits().read || (!file && !fontsToo))
        return;
    early.started = true;
    early.worker = std::thread([&early, file, fontsToo] {
        giveWayToTheMainThread();
        if (file)
            early.record = readWatchedHolding(*file);
        early.found = early.record.has_value();
        if (!early.found && fontsToo)
            readFontConfiguration();
    });
}

bool keptFitsFound() {
    EarlyRead& early = earlyRead();
    if (early.worker.joinable())
        early.worker.join();
    return early.found;
}

void forgetKeptFits() {
    if (EarlyRead& early = earlyRead(); early.worker.joinable())
        early.worker.join();
    earlyRead().record.reset();
    earlyRead().started = false;
    earlyRead().found = false;
    keptFits() = KeptFits{};
}

} // namespace platform
