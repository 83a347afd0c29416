// The page as the browser hands it to a screen reader: Chromium's accessibility tree, read
// whole through the DevTools protocol, and axe-core's audit of the page.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";

// The tree's nodes that a screen reader is shown (Chromium leaves the others out of what it
// exposes), each with its role, name, value, description and properties.
export async function axNodes(session) {
    const { nodes } = await session.cdp.send("Accessibility.getFullAXTree");
    const byId = new Map(nodes.map(node => [node.nodeId, node]));
    return nodes.filter(node => !node.ignored).map(node => ({
        id: node.nodeId,
        role: node.role?.value,
        name: node.name?.value ?? "",
        value: node.value?.value,
        properties: Object.fromEntries((node.properties ?? []).map(property => [property.name, property.value.value])),
        raw: node,
        // The text of everything below it, as a reader reads a region out.
        text: () => textBelow(node, byId),
    }));
}

function textBelow(node, byId) {
    if (node.role?.value === "StaticText")
        return node.name?.value ?? "";
    return (node.childIds ?? []).map(id => byId.get(id)).filter(Boolean).map(child => textBelow(child, byId)).join("");
}

// Every text a screen reader can be given of a node: its name, value and description, where
// the name may come from, and its properties' texts and the texts of the nodes they point to.
// (Roles and the properties' fixed tokens, such as "polite", are the browser's words.)
export function readableTexts(node) {
    const raw = node.raw;
    const texts = [raw.name?.value, raw.value?.value, raw.description?.value];
    for (const source of raw.name?.sources ?? [])
        texts.push(source.value?.value, source.attributeValue?.value, source.nativeSourceValue?.value);
    for (const { value } of raw.properties ?? []) {
        if (value.type === "string" || value.type === "computedString")
            texts.push(value.value);
        texts.push(...(value.relatedNodes ?? []).map(related => related.text));
    }
    return texts.filter(text => typeof text === "string" && text !== "");
}

// The nodes of a role with an exact name.
export function named(nodes, role, name) {
    return nodes.filter(node => node.role === role && node.name === name);
}

// The live regions in the page's order, each with its politeness and its text.
export function liveRegions(nodes) {
    return nodes.filter(node => node.properties.live !== undefined)
        .map(node => ({ live: node.properties.live, text: node.text() }));
}

// axe-core's audit of the page as it is, run inside it. The page's policy admits no script but
// its own; the protocol's evaluation is the browser's and not the page's, so the policy stays.
// Its target-size rule is on: every control a finger can take is large enough, or far enough
// from the next.
export async function audit(session) {
    if (!(await session.page.evaluate(() => "axe" in window))) {
        const source = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
        await session.page.evaluate(source);
    }
    return session.page.evaluate(async () => {
        const results = await window.axe.run(document, { rules: { "target-size": { enabled: true } } });
        const brief = found => found.map(rule => ({ id: rule.id, help: rule.help, nodes: rule.nodes.map(node => node.target.join(" ")) }));
        return { passes: results.passes.length, violations: brief(results.violations), incomplete: brief(results.incomplete), version: results.testEngine.version };
    });
}
