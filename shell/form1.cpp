#include "shell/form1.h"

#include "platform/accessible_role.h"
#include "platform/animation_player.h"
#include "platform/fixed_window.h"
#include "platform/push_button.h"
#include "platform/text_fit.h"
#include "platform/window_style.h"
#include "shell/help_text.h"
#include "shell/print_panel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace shell {

namespace {

QFont songti(double points, bool bold = false) {
    return platform::designFont("宋体", points, bold);
}

// The help is printed in the orange-brown of the titles, deepened so that text of its size
// stands out from the lavender.
const QColor kHelpText(0xA0, 0x50, 0x00);

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    platform::setAccessibleRole(this, QAccessible::Window);
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    m_surface = platform::keepDesignSize(this, {670, 460});
    // The window's own surface: its background is painted there, and movement over it counts.
    m_surface->setMouseTracking(true);
    m_surface->installEventFilter(this);

    Picture1 = new PrintPanel(m_surface);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, 500, 460);
    Picture1->setFont(songti(12));
    platform::setColours(Picture1, QPalette::Window, platform::kLavender, QPalette::WindowText, kHelpText);
    // Movement over the panels is not movement over the window's own surface.
    Picture1->setAttribute(Qt::WA_NoMousePropagation);

    ShockwaveFlash1 = new platform::AnimationPlayer(Picture1);
    ShockwaveFlash1->setGeometry(0, 0, 500, 460);

    Picture2 = new QWidget(m_surface);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(504, 16, 162, 241);
    Picture2->setAttribute(Qt::WA_NoMousePropagation);

    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
    } buttons[] = {
        {&查找按钮, "查找按钮", "资料查找"}, {&存储器, "存储器", "数据计算"},
        {&打开程序, "打开程序", "打开程序"}, {&帮助, "帮助", "帮    助"},
        {&Command5, "Command5", "离    开"},
    };
    int top = 8;
    for (const auto& b : buttons) {
        auto* button = new platform::PushButton(QString::fromUtf8(b.caption), Picture2);
        button->setObjectName(QString::fromUtf8(b.name));
        button->setGeometry(4, top, 150, 25);
        button->setFont(songti(14.25, true));
        platform::setColours(button, QPalette::Button, platform::kLavender, QPalette::ButtonText, Qt::black);
        *b.button = button;
        top += 26;
    }
    查找按钮->setDefault(true);

    connect(查找按钮, &QPushButton::clicked, this, &Form1::searchRequested);
    connect(存储器, &QPushButton::clicked, this, &Form1::calculatorRequested);
    connect(打开程序, &QPushButton::clicked, this, &Form1::registrationRequested);
    connect(帮助, &QPushButton::clicked, this, &Form1::showHelp);
    connect(Command5, &QPushButton::clicked, this, &Form1::leaveRequested);
    platform::fitAllTexts(this);
}

void Form1::showHelp() {
    ShockwaveFlash1->hide();
    Picture1->clear();
    for (const HelpLine& line : helpLines())
        Picture1->printLine(line.indent,
                            QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size())));
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ShockwaveFlash1->setMovie(QCoreApplication::applicationDirPath() +
                                  QString::fromUtf8(kAnimationMovie));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_surface && event->type() == QEvent::MouseMove)
        ShockwaveFlash1->show();
    else if (watched == m_surface && event->type() == QEvent::Paint)
        paintBackground();
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Enter itself; anywhere else it presses the default one.
        查找按钮->click();
        return;
    case Qt::Key_Escape:
        Command5->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit leaveRequested();
}

// The background: a quiet drafting sheet in blue-grey, fading downwards.
void Form1::paintBackground() {
    QPainter p(m_surface);
    const QRect all = m_surface->rect();
    QLinearGradient g(0, 0, 0, all.height());
    g.setColorAt(0, QColor(0xDC, 0xE6, 0xF0));
    g.setColorAt(1, QColor(0xB4, 0xC6, 0xDA));
    p.fillRect(all, g);
    platform::paintDraftingGrid(p, all, 12,
                                {QPen(QColor(255, 255, 255, 60), 1), QPen(QColor(255, 255, 255, 140), 1)});
    p.setPen(QColor(0x5A, 0x70, 0x88));
    QFont f(QStringLiteral("楷体"));
    f.setPointSizeF(16);
    p.setFont(f);
    p.drawText(QRect(500, 300, 170, 120), Qt::AlignCenter, QStringLiteral("巧匠宝典\n木鱼山"));
}

} // namespace shell
