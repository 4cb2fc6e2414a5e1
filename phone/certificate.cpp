/*
 * Returns the certificate and key files the phone page is served with. When folder already holds a
 * certificate that parses, has more than kRenewDays whole days left and matches the stored private
 * key, those files are reused and only the fingerprint is computed. Otherwise a new P-256 key and
 * a self-signed server certificate for the given names are made, both PEM texts are built in
 * memory, and writeFile puts them in place through temporary files. Every failure throws through
 * fail, and the unique_ptr wrappers release the OpenSSL objects on each exit path.
 */
#include "phone/certificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <memory>
#include <stdexcept>

namespace jxc::phone {

namespace {

// Adapts an OpenSSL free function to unique_ptr, so keys, certificates and BIOs are released even
// when fail throws midway.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// A new certificate runs from one hour back to kValidDays×24×3600 seconds ahead; a stored one with
// kRenewDays or fewer whole days left is replaced.
constexpr int kValidDays = 825;
constexpr int kRenewDays = 7;

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(QStringLiteral("不能生成手机查看的证书：%1").arg(what).toStdString());
}

// SHA-256 over the certificate gives 32 bytes, shown as 32 uppercase hex pairs joined by ':' (95
// characters); an empty string when the digest fails.
QString fingerprintOf(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!X509_digest(cert, EVP_sha256(), md, &n)) return {};
    return QByteArray(reinterpret_cast<const char*>(md), int(n)).toHex(':').toUpper();
}

// Null when the file cannot be opened or holds no readable PEM certificate, which makes
// ensureCertificate generate a new pair. pem is declared before bio so the bytes bio reads outlive
// it.
Cert readCertificate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray pem = f.readAll();
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// Any failure to read the key gives false, so a lost or foreign key file also forces a new pair.
bool keyMatches(const QString& path, X509* cert) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray pem = f.readAll();
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    return key && X509_check_private_key(cert, key.get()) == 1;
}

// Whether the certificate is good for at least another few days.
bool stillValid(X509* cert) {
    int days = 0, seconds = 0;
    // A null start time measures from now. Example: 7 days and 23 hours left gives days = 7, which
    // is not above kRenewDays, so it is renewed; an expired certificate gives a negative count.
    if (!ASN1_TIME_diff(&days, &seconds, nullptr, X509_get0_notAfter(cert))) return false;
    return days > kRenewDays;
}

// The PEM text is written into a memory BIO and copied into the QByteArray before the BIO is
// freed.
QByteArray pemOf(const std::function<int(BIO*)>& write) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) fail(QStringLiteral("写入PEM失败"));
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(n));
}

// Writes bytes to path through a new file that has the mode from its very creation, then
// puts it in place.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    // A leftover ".new" file is removed first because O_EXCL refuses an existing file; the file is
    // then always created fresh with mode.
    const QByteArray tmp = QFile::encodeName(path + ".new");
    ::unlink(tmp.constData());
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) fail(path);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    // Loops because write may take fewer bytes than asked; on an error the temporary file is
    // removed and the file at path stays as it was.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.constData());
            fail(path);
        }
        p += n;
        left -= n;
    }
    // fchmod sets the exact mode whatever the umask did at creation, and fsync puts the bytes on
    // disk before rename swaps the new file in.
    const bool synced = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tmp.constData());
        fail(path);
    }
}

void addExtension(X509* cert, int nid, const QByteArray& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject here, as the certificate is self-signed.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (!ext) fail(QStringLiteral("证书扩展"));
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

CertificateFiles ensureCertificate(const QString& folder, const QStringList& names) {
    CertificateFiles files{folder + "/cert.pem", folder + "/key.pem", {}};
    if (Cert old = readCertificate(files.certificate)) {
        if (stillValid(old.get()) && keyMatches(files.key, old.get())) {
            files.fingerprint = fingerprintOf(old.get());
            return files;
        }
    }
    // The folder is limited to its owner before the key is written into it.
    if (!QDir().mkpath(folder)) fail(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    Key key(EVP_EC_gen("P-256"));
    if (!key) fail(QStringLiteral("生成密钥失败"));
    Cert cert(X509_new());
    if (!cert) fail(QStringLiteral("内存不足"));
    // Version value 2 is X.509 v3, the version that can carry the extensions added below.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial positive as a DER INTEGER, e.g. a first byte 0xC5
    // becomes 0x45.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour back lets a phone whose clock is slightly behind accept a brand-new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(kValidDays) * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("jxc"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("jxc phone"), -1, -1, 0);
    // Issuer equals subject, making it self-signed.
    X509_set_issuer_name(cert.get(), name);

    QStringList alt{QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")};
    for (const QString& n : names) {
        const QString entry = QHostAddress(n).isNull() ? "DNS:" + n : "IP:" + n;
        // Only names a certificate can carry.
        if (n.isEmpty() || n.contains(',') || alt.contains(entry)) continue;
        alt << entry;
    }
    addExtension(cert.get(), NID_subject_alt_name, alt.join(',').toUtf8());
    // A leaf server certificate: not a CA, with the key usages TLS server authentication needs.
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) fail(QStringLiteral("签名失败"));

    // Both PEM texts are built before any file is touched, so a failing PEM writer leaves the old
    // files untouched.
    const QByteArray keyPem = pemOf([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    const QByteArray certPem = pemOf([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
    // The key is written first; if writing the certificate then fails, the old certificate no
    // longer matches the new key and the next call makes a new pair.
    writeFile(files.key, keyPem, 0600);
    writeFile(files.certificate, certPem, 0644);
    files.fingerprint = fingerprintOf(cert.get());
    return files;
}

}  // namespace jxc::phone
