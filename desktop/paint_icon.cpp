// Paints Tolkwerk's icon into PNG files, one for each size asked for:
//
//   tolkwerk-paint-icon SIZE OUTPUT.png [SIZE OUTPUT.png]...
//
// The picture is drawn on a grid of 256 units and scaled, so every size is
// painted afresh rather than shrunk from a larger bitmap: a catalog card
// with two speech bubbles, the original text behind and its translation in
// front. It uses no font, so the result is the same on every machine.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double GRID = 256.0;

QPainterPath Bubble(double x, double y, double w, double h, bool tailLeft) {
    QPainterPath body;
    body.addRoundedRect(QRectF(x, y, w, h), 18, 18);
    QPainterPath tail;
    const double base = y + h - 2;
    if (tailLeft) {
        tail.moveTo(x + 26, base);
        tail.lineTo(x + 14, base + 30);
        tail.lineTo(x + 52, base);
    } else {
        tail.moveTo(x + w - 26, base);
        tail.lineTo(x + w - 14, base + 30);
        tail.lineTo(x + w - 52, base);
    }
    tail.closeSubpath();
    return body.united(tail);
}

// Lines of "text" inside a bubble; at small sizes fewer and thicker ones,
// so they stay lines instead of turning into a grey smear.
void TextLines(QPainter &p, double x, double y, double w, int count, double thickness, const QColor &color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double step = thickness * 2.0;
    for (int i = 0; i < count; ++i) {
        const double len = (i == count - 1) ? w * 0.6 : w;
        p.drawRoundedRect(QRectF(x, y + i * step, len, thickness), thickness / 2, thickness / 2);
    }
}

QImage Paint(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / GRID, size / GRID);
    const bool small = size < 32;

    // The card: the catalog the texts belong to.
    QLinearGradient card(0, 8, 0, 248);
    card.setColorAt(0, QColor(54, 98, 168));
    card.setColorAt(1, QColor(26, 52, 104));
    p.setPen(QPen(QColor(16, 32, 70), 6));
    p.setBrush(card);
    p.drawRoundedRect(QRectF(12, 12, 232, 232), 36, 36);

    // The original text, behind.
    const QPainterPath back = Bubble(30, 34, 140, 96, true);
    p.setPen(QPen(QColor(120, 130, 150), 5));
    p.setBrush(QColor(236, 240, 246));
    p.drawPath(back);
    TextLines(p, 50, 56, 100, small ? 2 : 3, small ? 18 : 12, QColor(130, 140, 160));

    // Its translation, in front, in the warm colour of something done.
    const QPainterPath front = Bubble(84, 112, 144, 96, false);
    p.setPen(QPen(QColor(150, 80, 10), 5));
    p.setBrush(QColor(255, 190, 70));
    p.drawPath(front);
    TextLines(p, 104, 134, 104, small ? 2 : 3, small ? 18 : 12, QColor(120, 60, 0));
    p.end();
    return image;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT.png [SIZE OUTPUT.png]...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        char *end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (!end || *end || size < 8 || size > 1024) {
            std::fprintf(stderr, "%s: not a size from 8 to 1024: %s\n", argv[0], argv[i]);
            return 2;
        }
        if (!Paint(int(size)).save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
