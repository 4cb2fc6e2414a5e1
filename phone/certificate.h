#pragma once
// The certificate the page is served with: made by the program itself on first use
// (self-signed), kept in the program folder, the private key readable by its owner alone.

#include <QString>
#include <QStringList>

namespace jxc::phone {

struct CertificateFiles {
    QString certificate;  // PEM
    QString key;          // PEM, mode 0600
    QString fingerprint;  // SHA-256 of the certificate, "AB:CD:...", to compare on the phone
};

// The certificate files under folder (data/phone/ of a program folder): the ones there when
// they can be read and are valid for at least another week, else a new pair for names (host
// names and IP addresses; localhost and 127.0.0.1 are always added). A new key is written
// with mode 0600 before any byte of it, and replaces the old files only when complete.
// Throws std::runtime_error with a Chinese message when they cannot be made.
CertificateFiles ensureCertificate(const QString& folder, const QStringList& names);

}  // namespace jxc::phone
