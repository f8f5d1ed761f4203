#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>

class QLabel;
class QPlainTextEdit;

// Where the blank goes in a dump: after each byte ("01 03 "), before it (" 01 03"), or nowhere.
enum class ByteSpacing { After, Before, None };
// Whether a dump replaces the echo box or extends it, and whether the byte count label is set
// to the reply length or increased by it.
enum class DumpPlacement { Append, Replace };
enum class CountMode { Set, Add };

// A text inserted after the byte with the given 1-based number (0: before the first byte).
using DumpMarkers = QList<std::pair<int, QString>>;
// The channel-group markers of the all-channel rated-value dumps.
const DumpMarkers& channelGroupMarkers();

// The first `count` bytes of `reply` (never more than it holds) as two-digit upper-case hex.
QString dumpText(const QByteArray& reply, int count, ByteSpacing spacing,
                 const DumpMarkers& markers = {});

// How one command shows its reply.
struct DumpStyle {
    int count = 0; // bytes dumped at most; 0 = all that were awaited
    ByteSpacing spacing = ByteSpacing::After;
    DumpPlacement placement = DumpPlacement::Append;
    CountMode countMode = CountMode::Set;
    DumpMarkers markers;
};

// The debug echo box `Text4` and the byte-count label `Labfhzj`.
class EchoBox : public QObject {
    Q_OBJECT
public:
    EchoBox(QPlainTextEdit* text, QLabel* byteCount, QObject* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void append(const QString& text);
    void clear() { setText({}); }

    int byteCount() const;
    void setByteCount(int count);
    void showCount(int received, CountMode mode);
    // Count and dump of a reply, as `style` says; `awaited` stands in for a zero style.count.
    void showReply(const QByteArray& reply, int awaited, const DumpStyle& style);

private:
    QPlainTextEdit* m_text;
    QLabel* m_count;
};
