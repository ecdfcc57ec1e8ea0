// Runs the fuzz target's entry point over its committed seed inputs, so the
// ordinary build checks them as a plain test.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDir seeds(QStringLiteral(KV7_FUZZ_SEEDS));
    const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no seed inputs in %s\n", KV7_FUZZ_SEEDS);
        return 1;
    }
    for (const QString &name : files) {
        QFile file(seeds.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%lld seed inputs passed\n", static_cast<long long>(files.size()));
    return 0;
}
