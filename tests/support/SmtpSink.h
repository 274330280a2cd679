// A loopback SMTP server for delivery tests, written in Python: it accepts
// every message and writes each one's data (dot-stuffing undone, line ends
// as LF) into its directory as msg.N, and refuses with 550 every recipient
// whose address begins with "refused".  The server runs as a child of the
// test and ends with it.
#ifndef QRV_TESTS_SUPPORT_SMTPSINK_H
#define QRV_TESTS_SUPPORT_SMTPSINK_H

#include <cstdio>
#include <fstream>
#include <string>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class SmtpSink {
public:
    // Starts the server with its files in dir; port() is 0 when it failed.
    explicit SmtpSink(const std::string& dir) : dir(dir)
    {
        std::string script = dir + "/smtp_sink.py";
        std::ofstream(script) << Script();
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            // The server ends with the test, also with one killed at its
            // time limit.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(fds[1], 1);
            close(fds[0]);
            execl("/usr/bin/python3", "python3", script.c_str(), dir.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        FILE* in = fdopen(fds[0], "r");
        if (in && fscanf(in, "%d", &portNumber) != 1)
            portNumber = 0;
        if (in)
            fclose(in);
    }
    ~SmtpSink()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    int port() const { return portNumber; }
    std::string Message(int n) const
    {
        std::ifstream in(dir + "/msg." + std::to_string(n), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static const char* Script()
    {
        return R"PY(
import socket, sys, os
d = sys.argv[1]
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(5)
print(s.getsockname()[1], flush=True)
sys.stdout.close()
n = 0
while True:
    c, _ = s.accept()
    f = c.makefile('rb')
    def say(t):
        c.sendall(t.encode() + b'\r\n')
    say('220 sink ready')
    while True:
        line = f.readline()
        if not line:
            break
        cmd = line.decode('latin-1').strip()
        up = cmd.upper()
        if up.startswith('EHLO') or up.startswith('HELO'):
            say('250 sink')
        elif up.startswith('RCPT'):
            if cmd.split(':', 1)[1].strip().strip('<>').startswith('refused'):
                say('550 5.1.1 No such user here')
            else:
                say('250 ok')
        elif up == 'DATA':
            say('354 go on')
            data = bytearray()
            while True:
                l = f.readline()
                if l in (b'.\r\n', b'.\n', b''):
                    break
                if l.startswith(b'.'):
                    l = l[1:]
                data += l.replace(b'\r\n', b'\n')
            n += 1
            # Whole or not at all: a test waiting for the file never reads
            # half of it.
            part = os.path.join(d, 'part.%d' % n)
            open(part, 'wb').write(data)
            os.rename(part, os.path.join(d, 'msg.%d' % n))
            say('250 queued')
        elif up == 'QUIT':
            say('221 bye')
            break
        else:
            say('250 ok')
    c.close()
)PY";
    }

    std::string dir;
    pid_t pid = -1;
    int portNumber = 0;
};

#endif
