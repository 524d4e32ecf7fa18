// The service behind a client that writes its request line its own way:
// a target in absolute form is answered as its path is.

#include <string>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace vorak::server::testing {
namespace {

// Checks that a request whose target is a full URL gets the same status as its plain path.
// absolute_get() writes the request by hand over a raw socket and returns the status line; the
// test first asks get() for the same path and builds the expected line from that answer, with and
// without a key.
class ServiceEdges : public ServiceTest {
protected:
    // The status line of one GET written in absolute form.
    std::string absolute_get(const std::string& path, const std::string& key) {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port()});
        std::string request = "GET http://127.0.0.1:" + std::to_string(port()) + path + " HTTP/1.1\r\nHost: x\r\n";
        if (!key.empty()) request += "Authorization: Bearer " + key + "\r\n";
        // Asks the server to close after one answer, which is what ends the read below.
        request += "Connection: close\r\n\r\n";
        boost::asio::write(socket, boost::asio::buffer(request));
        std::string answer;
        boost::system::error_code ec;
        // Reads until the stream ends. The end itself is reported as an error, so it is taken in
        // ec instead of being thrown.
        boost::asio::read(socket, boost::asio::dynamic_buffer(answer), ec);
        return answer.substr(0, answer.find("\r\n"));
    }
};

TEST_F(ServiceEdges, AbsoluteFormTargetIsAnsweredAsItsPath) {
    start();
    const std::string key = register_user("edge@example.com");
    for (const std::string path : {"/health", "/subscription", "/models", "/nowhere"}) {
        for (const std::string& with : {std::string(), key}) {
            const Answer origin = get(path, with.empty() ? std::vector<std::string>{} : bearer(with, false));
            EXPECT_EQ(absolute_get(path, with), "HTTP/1.1 " + std::to_string(origin.status) + " " +
                                                    (origin.status == 200   ? "OK"
                                                     : origin.status == 401 ? "Unauthorized"
                                                                            : "Not Found"))
                << path << (with.empty() ? " without a key" : " with a key");
        }
    }
}

}  // namespace
}  // namespace vorak::server::testing
