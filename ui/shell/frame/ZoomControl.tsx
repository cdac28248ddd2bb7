import { Crosshair, Minus, Plus } from '../../assets/icons';
import type { SimulationStore } from '../../simulation/simulationStore';
import { centreOnPosition, zoomIn, zoomOut } from './modeSwitch';

export function ZoomControl({ sim }: { sim: SimulationStore }) {
  return (
    <div className="floating-panel zoom-control" data-testid="zoom-control">
      <button type="button" className="zoom-control__btn" aria-label="Zoom in" data-testid="zoom-in" onClick={() => zoomIn(sim)}>
        <Plus size={16} />
      </button>
      <button type="button" className="zoom-control__btn" aria-label="Zoom out" data-testid="zoom-out" onClick={() => zoomOut(sim)}>
        <Minus size={16} />
      </button>
      <button
        type="button"
        className="zoom-control__btn"
        aria-label="Centre on position"
        data-testid="zoom-centre"
        onClick={() => centreOnPosition(sim)}
      >
        <Crosshair size={16} />
      </button>
    </div>
  );
}
