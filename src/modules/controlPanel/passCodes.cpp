#include "modules/controlPanel/state.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace cpanel {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// About 40 ms on a desktop of today for one digest; a typed code is digested
// once per role. The count is part of the stored text, so a later build can
// raise it without making older files unreadable.
constexpr int kIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count beyond this is no digest of ours: it would stall the screen.
constexpr int kMaxIterations = 1000000;

QByteArray newSalt()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

QByteArray deriveKey(const QString &digits, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, digits.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

struct Digest {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<Digest> parseDigest(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    Digest d;
    d.iterations = parts[1].toInt(&ok);
    if (!ok || d.iterations < 1 || d.iterations > kMaxIterations)
        return std::nullopt;
    d.salt = QByteArray::fromBase64(parts[2].toLatin1());
    d.key = QByteArray::fromBase64(parts[3].toLatin1());
    if (d.salt.isEmpty() || d.key.size() != kKeyBytes)
        return std::nullopt;
    return d;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString digestPassCode(const QString &digits, QByteArray salt, int iterations)
{
    if (salt.isEmpty())
        salt = newSalt();
    if (iterations <= 0)
        iterations = kIterations;
    const QByteArray key = deriveKey(digits, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool isPlainPassCode(const QString &stored)
{
    if (stored.isEmpty() || stored.size() > 8)
        return false;
    for (QChar c : stored)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isUsablePassCode(const QString &stored)
{
    return isPlainPassCode(stored) || parseDigest(stored).has_value();
}

bool passCodeMatches(const QString &typed, const QString &stored)
{
    if (typed.isEmpty())
        return false;
    if (isPlainPassCode(stored))
        return typed == stored;
    const std::optional<Digest> d = parseDigest(stored);
    return d && sameBytes(deriveKey(typed, d->salt, d->iterations), d->key);
}

QString storedForm(const QString &code)
{
    return isPlainPassCode(code) ? digestPassCode(code) : code;
}

} // namespace cpanel
