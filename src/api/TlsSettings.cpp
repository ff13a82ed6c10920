#include "api/TlsSettings.h"

#include <mutex>
#include <vector>

#include <QFile>

#include "api/CurlLibrary.h"
#include "api/OpenSslLibrary.h"
#include "base/Workers.h"

int ApiTransferTimeoutMs = 30000;
int ApiRequestDeadlineMs = 60000;
int ApiLowSpeedBytesPerSecond = 1024;
int ApiLowSpeedWindowSeconds = 60;

namespace {

std::mutex g_lock;
std::vector<X509*> g_extra;  // owned; they live as long as the program
X509_STORE* g_store = nullptr;

// The system's trust store as libcurl would load it (its built-in bundle and
// folder), read once for the whole run: libcurl would parse the whole bundle
// again for every request, refresh-one and commands included.
X509_STORE* BuildSystemStore() {
    if (!sslapi::Load()) return nullptr;
    X509_STORE* store = sslapi::X509_STORE_new();
    if (!store) return nullptr;
    const curl_version_info_data* info =
        curlapi::Load() ? curlapi::version_info(CURLVERSION_NOW) : nullptr;
    if (info && info->cainfo) sslapi::X509_STORE_load_file(store, info->cainfo);
    if (info && info->capath) sslapi::X509_STORE_load_path(store, info->capath);
    if (!info || (!info->cainfo && !info->capath)) sslapi::X509_STORE_set_default_paths(store);
    sslapi::ERR_clear_error();
    return store;
}

class TlsLoader : public ApiWorker {
protected:
    void run() override { ApplyTlsDefaults(); }
};

}  // namespace

void ApplyTlsDefaults() { SharedTrustStore(); }

void ApplyTlsDefaultsOnWorker() { (new TlsLoader)->start(); }

X509_STORE* SharedTrustStore() {
    const std::lock_guard lock(g_lock);
    if (!g_store) {
        g_store = BuildSystemStore();
        if (!g_store) return nullptr;
        for (X509* cert : g_extra) sslapi::X509_STORE_add_cert(g_store, cert);
        sslapi::ERR_clear_error();  // a certificate added twice reads as an error there
    }
    return g_store;
}

bool AddTrustedCaFile(const QString& pemFile) {
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray pem = file.readAll();
    if (!sslapi::Load()) return false;
    BIO* bio = sslapi::BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio) return false;
    std::vector<X509*> certs;
    while (X509* cert = sslapi::PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        certs.push_back(cert);
    sslapi::BIO_free(bio);
    sslapi::ERR_clear_error();  // the end of the file reads as an error there
    if (certs.empty()) return false;
    // The system's store is read when the first request needs it, not here at
    // start-up; certificates added after that go straight into it.
    const std::lock_guard lock(g_lock);
    g_extra.insert(g_extra.end(), certs.begin(), certs.end());
    if (g_store) {
        for (X509* cert : certs) sslapi::X509_STORE_add_cert(g_store, cert);
        sslapi::ERR_clear_error();
    }
    return true;
}
