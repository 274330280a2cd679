// Throwaway certificates for TLS tests, made with the openssl command in a
// directory of the test's own: certificate authorities, and server
// certificates they sign.  Each name gives NAME.pem and NAME.key there.
// The host's openssl.cnf is not read.
#ifndef QRV_TESTS_SUPPORT_TESTCERTIFICATES_H
#define QRV_TESTS_SUPPORT_TESTCERTIFICATES_H

#include "tests/support/CommandOutput.h"

#include <fstream>
#include <string>

class TestCertificates {
public:
    explicit TestCertificates(const std::string& dir) : dir(dir) {}

    std::string Pem(const std::string& name) const { return dir + "/" + name + ".pem"; }
    std::string Key(const std::string& name) const { return dir + "/" + name + ".key"; }

    // A self-signed authority; true when openssl made it.
    bool MakeAuthority(const std::string& name) const
    {
        return Run("req -x509 -days 2 -subj " + ShellWord("/CN=" + name) + " " + NewKey(name) +
                   " -addext basicConstraints=critical,CA:TRUE"
                   " -addext keyUsage=keyCertSign,cRLSign -out " +
                   ShellWord(Pem(name)));
    }

    // A self-signed server certificate for altName, as a server without an
    // authority has; true when openssl made it.
    bool MakeSelfSigned(const std::string& name, const std::string& altName) const
    {
        return Run("req -x509 -days 2 -subj " + ShellWord("/CN=" + name) + " " + NewKey(name) +
                   " -addext " + ShellWord("subjectAltName=" + altName) + " -out " +
                   ShellWord(Pem(name)));
    }

    // openssl's SHA-256 fingerprint of the certificate: "AB:CD:...".
    std::string Fingerprint(const std::string& name) const
    {
        std::string out = CommandOutput("OPENSSL_CONF=/dev/null openssl x509 -noout -fingerprint "
                                        "-sha256 -in " +
                                        ShellWord(Pem(name)));
        size_t equals = out.find('=');
        if (equals == std::string::npos)
            return "";
        out.erase(0, equals + 1);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }

    // The Dovecot settings that give it the certificate and key made as name.
    std::string DovecotFiles(const std::string& name) const
    {
        return "ssl_cert = <" + Pem(name) + "\nssl_key = <" + Key(name) + "\n";
    }

    // A server certificate for altName ("IP:127.0.0.7", "DNS:imap.test")
    // signed by authority; true when openssl made it.
    bool MakeServer(const std::string& name, const std::string& altName,
                    const std::string& authority) const
    {
        std::string request = dir + "/" + name + ".csr";
        std::string extensions = dir + "/" + name + ".ext";
        std::ofstream(extensions) << "subjectAltName=" << altName << "\n";
        return Run("req -subj /CN=server " + NewKey(name) + " -out " + ShellWord(request)) &&
               Run("x509 -req -days 2 -set_serial 2 -in " + ShellWord(request) + " -CA " +
                   ShellWord(Pem(authority)) + " -CAkey " + ShellWord(Key(authority)) +
                   " -extfile " + ShellWord(extensions) + " -out " + ShellWord(Pem(name)));
    }

    // The authority "ca" and a server certificate "server" for altName
    // signed by it.
    bool MakeServerWithAuthority(const std::string& altName) const
    {
        return MakeAuthority("ca") && MakeServer("server", altName, "ca");
    }

private:
    std::string dir;

    std::string NewKey(const std::string& name) const
    {
        return "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
               ShellWord(Key(name));
    }

    static bool Run(const std::string& arguments)
    {
        int status = -1;
        CommandOutput("OPENSSL_CONF=/dev/null openssl " + arguments + " 2>&1", &status);
        return status == 0;
    }
};

#endif
