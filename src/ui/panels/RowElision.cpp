#include "ui/panels/RowElision.h"

#include <QHash>

#include <algorithm>

namespace {

struct Rows
{
    const QFontMetrics &metrics;
    int width;
    QList<QStringList> words;  // each distinct label's words
    QList<QList<int>> kept;    // the places of the words that tell a row apart, in label order
    QStringList shown;

    // A row without words kept shows its label cut at the right. A row with
    // words kept shows only those, in label order; where they do not fit, the
    // first ones shrink to their initials (the last one stays whole) before the
    // text is cut at the right.
    QString text(int row) const
    {
        const QStringList &all = words.at(row);
        const QList<int> &places = kept.at(row);
        if (places.isEmpty())
            return metrics.elidedText(all.join(QLatin1Char(' ')), Qt::ElideRight, width);
        QStringList out;
        for (int place : places)
            out.append(all.at(place));
        for (qsizetype i = 0; i + 1 < out.size(); ++i) {
            if (metrics.horizontalAdvance(out.join(QLatin1Char(' '))) <= width)
                break;
            out[i] = out.at(i).left(1);
        }
        return metrics.elidedText(out.join(QLatin1Char(' ')), Qt::ElideRight, width);
    }

    // Keeps words of `row` that the rows of `rivals` lack, each time the word
    // that the most of the rivals not yet told apart lack (the earlier on a tie),
    // until every rival lacks a word kept. False when nothing new was kept (the
    // row's words are all in a rival's label).
    bool tellApart(int row, QList<int> rivals)
    {
        const QStringList &own = words.at(row);
        QList<int> &places = kept[row];
        const auto lacks = [this](int rival, const QString &word) { return !words.at(rival).contains(word); };
        for (int place : std::as_const(places))
            rivals.removeIf([&](int rival) { return lacks(rival, own.at(place)); });
        bool added = false;
        while (!rivals.isEmpty()) {
            int best = -1;
            qsizetype bestCount = 0;
            for (int place = 0; place < own.size(); ++place) {
                if (places.contains(place))
                    continue;
                const qsizetype count =
                    std::count_if(rivals.cbegin(), rivals.cend(), [&](int rival) { return lacks(rival, own.at(place)); });
                if (count > bestCount) {
                    best = place;
                    bestCount = count;
                }
            }
            if (best < 0)
                break;
            places.insert(std::lower_bound(places.begin(), places.end(), best), best);
            rivals.removeIf([&](int rival) { return lacks(rival, own.at(best)); });
            added = true;
        }
        return added;
    }

    // The sets of two or more rows that show the same text.
    QList<QList<int>> alike() const
    {
        QHash<QString, QList<int>> byText;
        QStringList order;
        for (int row = 0; row < shown.size(); ++row) {
            const QString &t = shown.at(row);
            if (t.isEmpty())
                continue;
            if (!byText.contains(t))
                order.append(t);
            byText[t].append(row);
        }
        QList<QList<int>> groups;
        for (const QString &t : std::as_const(order)) {
            if (byText.value(t).size() > 1)
                groups.append(byText.value(t));
        }
        return groups;
    }
};

} // namespace

namespace RowElision {

QStringList Shown(const QStringList &labels, const QFontMetrics &metrics, int width)
{
    // Each distinct label once, so equal labels never count as rows that read alike.
    QStringList distinct;
    for (const QString &label : labels) {
        if (!distinct.contains(label))
            distinct.append(label);
    }
    Rows rows{metrics, width, {}, {}, {}};
    for (const QString &label : std::as_const(distinct)) {
        rows.words.append(label.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        rows.kept.append(QList<int>());
        rows.shown.append(label.isEmpty() ? QString() : rows.text(int(rows.words.size()) - 1));
    }
    // Rows that read alike keep the words that tell them apart; each round keeps
    // more words or ends, so this stops.
    for (QList<QList<int>> groups = rows.alike(); !groups.isEmpty(); groups = rows.alike()) {
        QList<int> changed;
        for (const QList<int> &group : std::as_const(groups)) {
            for (int row : group) {
                QList<int> rivals = group;
                rivals.removeOne(row);
                if (rows.tellApart(row, rivals))
                    changed.append(row);
            }
        }
        if (changed.isEmpty())
            break;
        for (int row : std::as_const(changed))
            rows.shown[row] = rows.text(row);
    }

    QStringList shown;
    for (const QString &label : labels)
        shown.append(rows.shown.at(distinct.indexOf(label)));
    return shown;
}

} // namespace RowElision
