#include "ui/panels/RowElision.h"

#include <QFontMetrics>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

constexpr qsizetype kShortestCut = 3;  // fewer letters of a word read like too many others
constexpr qsizetype kMostWordsWeighed = 12;  // every choice of words is weighed; labels have far fewer

const QChar kBlank(QLatin1Char(' '));

QStringList wordsOf(const QString &label)
{
    return label.split(kBlank, Qt::SkipEmptyParts);
}

// A word with a digit ("2.5", "17x17", "ADCR13") tells rows apart by the digit
// itself, so it is never cut.
bool hasDigit(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

qsizetype shortestLength(const QString &word)
{
    return hasDigit(word) ? word.size() : std::min(word.size(), kShortestCut);
}

// Whether a piece of a shown text (an ellipsis at its end aside), cut from
// `word`, tells the row from another row with the words `otherWords`, which lack
// `word`: whole, or cut to letters that begin none of the other row's words (cut
// "Without" to "With" would read as the "With" of "Trip Odometer With Tenths").
bool pieceTells(QString piece, const QString &word, const QStringList &otherWords)
{
    if (piece.endsWith(QChar(0x2026)))
        piece.chop(1);
    if (piece == word)
        return true;
    return piece.size() >= shortestLength(word) && word.startsWith(piece)
           && std::none_of(otherWords.cbegin(), otherWords.cend(),
                           [&](const QString &other) { return other.startsWith(piece); });
}

// Another row of the menu, seen from one row: its words, and the places of the
// row's words that it lacks (the row must show one of them).
struct Rival
{
    QStringList words;
    QList<int> lacked;
};

// Some words of a row, each with the letters shown of it, in label order.
struct Pieces
{
    const QStringList *words;
    QList<int> places;
    QList<qsizetype> lengths;

    QString text() const
    {
        QStringList out;
        for (qsizetype i = 0; i < places.size(); ++i)
            out.append(words->at(places.at(i)).left(lengths.at(i)));
        return out.join(kBlank);
    }
    qsizetype missing(qsizetype i) const { return words->at(places.at(i)).size() - lengths.at(i); }
};

struct Row
{
    QStringList words;
    QList<Rival> rivals;          // only those lacking some word of the row
    bool firstWordTells = false;  // some other row lacks the first word

    Row(const QStringList &labels, const QString &label)
        : words(wordsOf(label))
    {
        for (const QString &other : labels) {
            if (other.isEmpty() || other == label)
                continue;
            Rival rival{wordsOf(other), {}};
            for (int place = 0; place < words.size(); ++place) {
                if (!rival.words.contains(words.at(place)))
                    rival.lacked.append(place);
            }
            if (!words.isEmpty() && !rival.words.contains(words.first()))
                firstWordTells = true;
            if (!rival.lacked.isEmpty())
                rivals.append(rival);
        }
    }

    bool tellsApart(const QString &shown) const
    {
        const QStringList pieces = wordsOf(shown);
        return std::all_of(rivals.cbegin(), rivals.cend(), [&](const Rival &rival) {
            return std::any_of(rival.lacked.cbegin(), rival.lacked.cend(), [&](int place) {
                return std::any_of(pieces.cbegin(), pieces.cend(), [&](const QString &piece) {
                    return pieceTells(piece, words.at(place), rival.words);
                });
            });
        });
    }

    // The chosen words (bits of `chosen` by place) at the fewest letters that
    // tell the row from every rival; nothing when they cannot.
    std::optional<Pieces> shortest(unsigned chosen) const
    {
        if (firstWordTells && !(chosen & 1u))
            return std::nullopt;
        QList<qsizetype> lengths;
        for (const QString &word : words)
            lengths.append(shortestLength(word));
        const auto isChosen = [&](int place) { return (chosen & (1u << place)) != 0; };
        for (const Rival &rival : rivals) {
            // The chosen word that tells this rival with the fewest letters added.
            int best = -1;
            qsizetype bestLength = 0;
            for (int place : rival.lacked) {
                if (!isChosen(place))
                    continue;
                const QString &word = words.at(place);
                qsizetype length = lengths.at(place);
                while (!pieceTells(word.left(length), word, rival.words))
                    ++length;  // ends: the whole word tells
                if (best < 0 || length - lengths.at(place) < bestLength - lengths.at(best)) {
                    best = place;
                    bestLength = length;
                }
            }
            if (best < 0)
                return std::nullopt;
            lengths[best] = bestLength;
        }
        Pieces pieces{&words, {}, {}};
        for (int place = 0; place < words.size(); ++place) {
            if (isChosen(place)) {
                pieces.places.append(place);
                pieces.lengths.append(lengths.at(place));
            }
        }
        return pieces;
    }
};

// Words of two letters or fewer ("On", "Of", "To") that carry little meaning.
qsizetype slightWords(const Pieces &pieces)
{
    return std::count_if(pieces.places.cbegin(), pieces.places.cend(), [&](int place) {
        const QString &word = pieces.words->at(place);
        return word.size() < kShortestCut && !hasDigit(word);
    });
}

// The telling words that fit at their shortest: the fewest, then the fewest
// slight ones, then the earliest (the label's own order of importance: "Lines",
// not "Finish", for "Reverse Lines From Start To Finish").
std::optional<Pieces> tellingWords(const Row &row, const RowElision::Measure &measure, int room)
{
    if (row.words.size() > kMostWordsWeighed)
        return std::nullopt;
    const auto rank = [](const Pieces &p) { return std::make_tuple(p.places.size(), slightWords(p), p.places); };
    std::optional<Pieces> best;
    const unsigned choices = 1u << row.words.size();
    for (unsigned chosen = 1; chosen < choices; ++chosen) {
        const std::optional<Pieces> candidate = row.shortest(chosen);
        if (candidate && (!best || rank(*candidate) < rank(*best)) && measure.width(candidate->text()) <= room)
            best = candidate;
    }
    return best;
}

// Gives the room left to the chosen words, each whole or at its shortest (a
// word a letter short reads like a misspelling), the cheapest first; then, all
// whole, to the other words of the label that fit whole, in label order.
QString spend(Pieces pieces, const RowElision::Measure &measure, int room)
{
    const auto fits = [&](const Pieces &p) { return measure.width(p.text()) <= room; };
    QList<qsizetype> byCost;
    for (qsizetype i = 0; i < pieces.places.size(); ++i)
        byCost.append(i);
    std::stable_sort(byCost.begin(), byCost.end(),
                     [&](qsizetype a, qsizetype b) { return pieces.missing(a) < pieces.missing(b); });
    for (qsizetype i : std::as_const(byCost)) {
        Pieces whole = pieces;
        whole.lengths[i] += pieces.missing(i);
        if (fits(whole))
            pieces = whole;
    }
    if (std::any_of(byCost.cbegin(), byCost.cend(), [&](qsizetype i) { return pieces.missing(i) > 0; }))
        return pieces.text();
    for (int place = 0; place < pieces.words->size(); ++place) {
        if (pieces.places.contains(place))
            continue;
        Pieces more = pieces;
        const qsizetype at = std::lower_bound(more.places.begin(), more.places.end(), place) - more.places.begin();
        more.places.insert(at, place);
        more.lengths.insert(at, pieces.words->at(place).size());
        if (fits(more))
            pieces = more;
    }
    return pieces.text();
}

} // namespace

namespace RowElision {

Measure Measure::Of(const QFontMetrics &metrics)
{
    return {[metrics](const QString &text) { return metrics.horizontalAdvance(text); },
            [metrics](const QString &text, int room) { return metrics.elidedText(text, Qt::ElideRight, room); }};
}

QString ShownRow(const QStringList &labels, int row, const Measure &measure, int room)
{
    const QString label = labels.value(row);
    if (label.isEmpty() || measure.width(label) <= room)
        return label;
    const QString cut = measure.cutRight(label, room);
    const Row words(labels, label);
    if (words.tellsApart(cut))
        return cut;
    const std::optional<Pieces> telling = tellingWords(words, measure, room);
    return telling ? spend(*telling, measure, room) : cut;
}

} // namespace RowElision
