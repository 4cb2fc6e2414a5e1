#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace jxc {

// Pinyin of a text: the syllables of its Chinese characters and the initials key kept beside
// names for searching. Works on the GBK bytes of the text.
class THzSpell {
public:
    THzSpell() = default;
    explicit THzSpell(const QString& text) : hzText_(text) {}

    // Setting the text drops both cached results, even when the text is unchanged.
    void setHzText(const QString& text);
    const QString& hzText() const { return hzText_; }

    // The syllables of all characters separated by single spaces ("中国" gives "zhong guo").
    // Computed on first request and cached until the text changes.
    QString hzSpell() const;

    // The first letter of each character's syllable ("中国" gives "zg"); ASCII letters and
    // digits keep their case and place. Computed on first request and cached.
    QString pyHead() const;

private:
    QString hzText_;
    mutable std::optional<QString> hzSpell_;
    mutable std::optional<QString> pyHead_;
};

// PyHead of text: the search key stored beside a name.
QString pinyinInitialsOf(const QString& text);

// HzSpell of text.
QString pinyinSpellOf(const QString& text);

// The GBK bytes of text; characters that GBK cannot encode are left out, the rest is kept.
QByteArray toGbk(const QString& text);

// The non-empty result of every character of the GBK byte string gbk, in order: a syllable,
// an ASCII character, digits of a numbered symbol or a Greek transliteration. Invalid byte
// sequences give nothing and never read outside gbk.
QStringList gbkSyllables(QByteArrayView gbk);

// HzSpell and PyHead of GBK bytes.
QString pinyinSpellOfGbk(QByteArrayView gbk);
QString pinyinInitialsOfGbk(QByteArrayView gbk);

}  // namespace jxc
