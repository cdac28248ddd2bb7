// The map's HTML markers. The libraries position the element; its look is in map.css.

const div = (doc: Document, className: string) => {
  const el = doc.createElement('div');
  el.className = className;
  return el;
};

export function simulatedMarkerElement(doc: Document): { element: HTMLElement; arrow: HTMLElement } {
  const element = div(doc, 'simulated-marker');
  element.style.zIndex = '10';
  const arrow = div(doc, 'simulated-marker__arrow');
  arrow.append(div(doc, 'simulated-marker__dot'));
  element.append(div(doc, 'simulated-marker__pulse'), arrow, div(doc, 'simulated-marker__center'));
  return { element, arrow };
}

export const turnArrow = (arrow: HTMLElement, degrees: number) => {
  arrow.style.transform = `rotate(${degrees}deg)`;
};

/** Hosts the teleport card (rendered into `cardHost`) above a red pin whose tip is the target. */
export function teleportTargetElement(doc: Document): { element: HTMLElement; cardHost: HTMLElement } {
  const element = div(doc, 'teleport-target');
  element.style.zIndex = '10';
  element.dataset.testid = 'teleport-target';
  const cardHost = div(doc, 'teleport-target__card');
  element.append(cardHost, div(doc, 'teleport-target__pin'));
  return { element, cardHost };
}

export function wayPointElement(doc: Document, number: number, active: boolean): HTMLElement {
  const el = div(doc, active ? 'mp-map-marker mp-map-marker--active' : 'mp-map-marker');
  el.textContent = String(number);
  return el;
}

const CROSSHAIR_SVG =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="white" stroke-width="2.5" stroke-linecap="round" aria-hidden="true">' +
  '<circle cx="12" cy="12" r="10"/><line x1="22" x2="18" y1="12" y2="12"/><line x1="6" x2="2" y1="12" y2="12"/>' +
  '<line x1="12" x2="12" y1="6" y2="2"/><line x1="12" x2="12" y1="22" y2="18"/></svg>';

export function wayPointStartElement(doc: Document): HTMLElement {
  const el = div(doc, 'mp-start-marker');
  el.setAttribute(
    'style',
    'width:20px;height:20px;border-radius:50%;background:var(--color-accent);border:1.5px solid white;display:flex;align-items:center;justify-content:center;box-shadow:0 0 4px rgba(0,0,0,0.2);',
  );
  el.style.zIndex = '5';
  el.innerHTML = CROSSHAIR_SVG;
  return el;
}

export function routeEndElement(doc: Document, which: 'A' | 'B'): HTMLElement {
  const el = div(doc, `route-marker route-marker--${which === 'A' ? 'start' : 'end'}`);
  el.style.zIndex = '5';
  el.textContent = which;
  return el;
}
