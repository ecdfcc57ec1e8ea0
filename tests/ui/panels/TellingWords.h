#pragma once
// An independent check of what a closed chooser may show for a row too wide for
// it. The rule, row against row: the text shown for a row must hold, for every
// other row, a word that the other row lacks (when it has one). The row's label
// cut at the right is shown where it already does; otherwise the text keeps such
// words, and the label's first word when some other row lacks it, in the label's
// order, each at least its first three letters (a shorter word, or a number, whole).
// A cut word tells a row from another only when its letters begin none of the
// other row's words. This checks the shown texts only; it never asks how they
// were made.
#include <QChar>
#include <QString>
#include <QStringList>

namespace TellingWords {

inline QStringList wordsOf(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A word with a digit in it ("8", "1/8", "17x17", "ADCR13") is a number: cut, it
// would read as another.
inline bool isNumber(const QString &word)
{
    for (const QChar c : word) {
        if (c.isDigit())
            return true;
    }
    return false;
}

// Whether `token`, one blank-separated piece of a shown text, shows `word`.
inline bool tokenShows(QString token, const QString &word)
{
    if (token.endsWith(QChar(0x2026)))
        token.chop(1);
    if (token == word)
        return true;
    return !isNumber(word) && token.size() >= 3 && word.startsWith(token);
}

// Whether `shown` shows `word` to a reader who knows the row `other`: a cut
// word counts only when its letters begin none of the other row's words ("Wit"
// reads as the other row's "With" as well as "Without").
inline bool textShows(const QString &shown, const QString &word, const QString &other)
{
    const QStringList otherWords = wordsOf(other);
    for (const QString &token : wordsOf(shown)) {
        if (!tokenShows(token, word))
            continue;
        QString letters = token;
        if (letters.endsWith(QChar(0x2026)))
            letters.chop(1);
        bool beginsOther = false;
        for (const QString &otherWord : otherWords)
            beginsOther = beginsOther || otherWord.startsWith(letters);
        if (letters == word || !beginsOther)
            return true;
    }
    return false;
}

// The words of `row` that `other` lacks.
inline QStringList lackedBy(const QString &row, const QString &other)
{
    QStringList lacked;
    const QStringList otherWords = wordsOf(other);
    for (const QString &word : wordsOf(row)) {
        if (!otherWords.contains(word))
            lacked.append(word);
    }
    return lacked;
}

// The first other row for which `shown` holds none of the words that row lacks,
// or the empty string when there is none.
inline QString rowNotToldApart(const QStringList &labels, const QString &label, const QString &shown)
{
    for (const QString &other : labels) {
        if (other.isEmpty() || other == label)
            continue;
        const QStringList lacked = lackedBy(label, other);
        if (lacked.isEmpty())
            continue;  // its words are all in the other row: that one needs the word
        bool held = false;
        for (const QString &word : lacked)
            held = held || textShows(shown, word, other);
        if (!held)
            return other;
    }
    return QString();
}

// Whether each token of `shown` shows a word of `label`, the words in the label's order.
inline bool readsInOrder(const QString &label, const QString &shown)
{
    const QStringList words = wordsOf(label);
    qsizetype at = 0;
    for (const QString &token : wordsOf(shown)) {
        while (at < words.size() && !tokenShows(token, words.at(at)))
            ++at;
        if (at == words.size())
            return false;
        ++at;
    }
    return true;
}

// Why `shown` breaks the rule for the row `label` of a chooser with the rows
// `labels` (separators empty), given the label as cut at the right to the same
// box; the empty string when it keeps it.
inline QString breach(const QStringList &labels, const QString &label, const QString &shown,
                      const QString &cutAtRight)
{
    if (shown == label)
        return QString();
    const QString rival = rowNotToldApart(labels, label, shown);
    if (!rival.isEmpty())
        return QStringLiteral("\"%1\" shows \"%2\", which holds no word that \"%3\" lacks").arg(label, shown, rival);
    if (shown == cutAtRight)
        return QString();
    if (rowNotToldApart(labels, label, cutAtRight).isEmpty())
        return QStringLiteral("\"%1\" shows \"%2\" where the cut \"%3\" would do").arg(label, shown, cutAtRight);
    if (!readsInOrder(label, shown))
        return QStringLiteral("\"%1\" shows \"%2\", not its words in its order").arg(label, shown);
    const QString first = wordsOf(label).value(0);
    bool firstLacked = false;
    for (const QString &other : labels)
        firstLacked = firstLacked || (!other.isEmpty() && !wordsOf(other).contains(first));
    const QString firstToken = wordsOf(shown).value(0);
    if (firstLacked && !tokenShows(firstToken, first))
        return QStringLiteral("\"%1\" shows \"%2\" without its first word").arg(label, shown);
    return QString();
}

} // namespace TellingWords
