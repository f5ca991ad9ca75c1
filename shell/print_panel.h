#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace shell {

// A panel that text is printed on, line under line from the top, as on a classic picture
// box. The printed lines stay until the panel is cleared.
class PrintPanel : public QWidget {
    Q_OBJECT
public:
    explicit PrintPanel(QWidget* parent = nullptr);

    void clear();
    // Prints a line after `blanks` blank character positions of the panel's font.
    void printLine(int blanks, const QString& text);
    const QStringList& lines() const { return m_lines; }
    const QList<int>& indents() const { return m_indents; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_lines;
    QList<int> m_indents;
};

} // namespace shell
