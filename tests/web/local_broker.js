// An MQTT broker over WebSockets on loopback, for network play's tests: npm's aedes, the same
// kind of broker the public ones are. Prints its URL (ws://127.0.0.1:PORT/mqtt) on the first
// line and serves until stopped; a port may be given (0, the default: any free one).
//   node tests/web/local_broker.js [PORT]
import { Aedes } from "aedes";
import { createServer } from "node:http";
import { WebSocketServer, createWebSocketStream } from "ws";

const broker = await Aedes.createBroker();
const server = createServer((request, response) => response.writeHead(404).end());
const sockets = new WebSocketServer({ server, path: "/mqtt" });
sockets.on("connection", (socket) => broker.handle(createWebSocketStream(socket)));
server.listen(Number(process.argv[2] || 0), "127.0.0.1", () => {
  process.stdout.write(`ws://127.0.0.1:${server.address().port}/mqtt\n`);
});
process.on("SIGTERM", () => process.exit(0));
