#include "painting/faces.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtMath>

namespace painting {

QRect twips(int left, int top, int width, int height)
{
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

namespace {

const QString controlFace = QStringLiteral("MS Sans Serif");
const QString viewerFace = QStringLiteral("Lucida Console");

// The free faces with the same metrics, first the closest.
QStringList controlSubstitutes()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
}

QStringList monospaceSubstitutes()
{
    return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
}

// Qt asked for a face the machine lacks first has fontconfig sort every face
// for a stand-in, once for the name and once more for the face it found: a
// good part of the start-up, before the first control is laid out. The face
// Qt ends up with is the first of the name and its substitutes that is
// installed, so that one is asked for at once.
QString installedFace(const QString &wanted)
{
    installFaceSubstitutes();
    const QStringList installed = QFontDatabase::families();
    // Qt keeps the substitutes in lower case; the face keeps its own spelling.
    for (const QString &name : QStringList{wanted} + QFont::substitutes(wanted)) {
        for (const QString &family : installed) {
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return wanted;
}

} // namespace

void installFaceSubstitutes()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(controlFace, controlSubstitutes());
        QFont::insertSubstitutions(viewerFace, monospaceSubstitutes());
        return true;
    }();
    (void)installed;
}

// Each face is looked up once: the machine's faces do not change while the
// program runs, and the substitutes are in place before the first window.
QString faceFamily()
{
    static const QString face = installedFace(controlFace);
    return face;
}

QFont textFont()
{
    static const QString face = installedFace(viewerFace);
    QFont f(face);
    f.setPointSizeF(10);
    return f;
}

QFont font(double points, bool bold)
{
    QFont f(faceFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont printFace()
{
    QFont face;
    face.setFamilies(monospaceSubstitutes());
    face.setStyleHint(QFont::TypeWriter);
    face.setFixedPitch(true);
    face.setPointSize(10);
    return face;
}

namespace {

double luminance(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor fainter(const QColor &colour, const QColor &background, double atLeast)
{
    // Three fifths of the colour to begin with: clearly fainter than text
    // on a palette of good contrast; then closer to the colour, in steps,
    // until the shade stands out enough.
    for (int share = 60; share < 100; share += 5) {
        const double s = share / 100.0;
        const QColor shade = QColor::fromRgbF(float(s * colour.redF() + (1 - s) * background.redF()),
                                              float(s * colour.greenF() + (1 - s) * background.greenF()),
                                              float(s * colour.blueF() + (1 - s) * background.blueF()));
        // Compared as drawn: in whole steps of each channel.
        const QColor drawn(shade.red(), shade.green(), shade.blue());
        if (contrastRatio(drawn, background) >= atLeast)
            return drawn;
    }
    return QColor(colour.red(), colour.green(), colour.blue());
}

} // namespace painting
